#pragma once

#include <string_view>

#include "push/group.h"

namespace push {

// Our own words for the error codes a platform documents: errcode (wecom,
// dingtalk), code (feishu), error_code (telegram). Empty for a code we do
// not know. A status never shows what the platform wrote: a platform may
// quote the address or the secret back in it.
std::string_view KnownCodeText(Platform platform, long long code);

}  // namespace push
