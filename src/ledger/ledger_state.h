#pragma once

#include <optional>

#include "ledger/ledger_store.h"

namespace ledger {

// The open ledger, once the program has opened it.
struct LedgerState {
  std::optional<LedgerStore> store;
};

}  // namespace ledger
