#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "lottery/draw.h"
#include "lottery/issue.h"

namespace draws {

// How far back missed draws are fetched: today and the six days before.
inline constexpr std::chrono::days kBackfillDays{7};

// The first issue whose absence the backfill looks into: the first of the
// oldest day it fetches, or the archive's oldest draw when that is later, as
// nothing is missing before the first draw there is.
lottery::Issue BackfillStart(std::chrono::year_month_day today, const lottery::Issue& oldestStored);

// The days whose history pages list the missing issues, oldest first, each
// once; days before the fetched ones are left out.
std::vector<std::chrono::year_month_day> BackfillDays(const std::vector<lottery::Issue>& missing,
                                                      std::chrono::year_month_day today);

// The draws of history items ("YYYYMMDD-NNNddddd", newest first) drawn no
// later than `newest`, oldest first: a page listing issues still to come
// would put them above every real draw.
std::vector<lottery::Draw> BackfillDraws(const std::vector<std::string>& items,
                                         const lottery::Issue& newest,
                                         const lottery::Lottery& lottery);

}  // namespace draws
