#pragma once
// The auction's rules with numbers and formats, apart from the manager that runs them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::AuctionRules {

// The next full UTC hour after `nowUnix` (a full hour itself gives the hour after it).
int64_t NextHourUnix(int64_t nowUnix);
// The lowest bid a slot takes: 1 while its current bid is below 1, else one above it.
int64_t MinimumBid(int64_t currentBid);
// The share of the winning bid of the goods not handed over: bid x (amount - granted) /
// amount, truncated; 0 for an amount below 1.
int64_t UndeliveredShare(int64_t bid, int32_t amount, int32_t granted);

// One queued win of an offline winner: "type:id:qty:bid" (a missing bid reads as 0).
struct PendingReward {
  int32_t type = 0;
  std::string itemId;
  int32_t amount = 0;
  int64_t bid = 0;
};
std::string FormatPending(const PendingReward& r);
std::string JoinPending(std::string_view queue, std::string_view entry);
// Every part of a queue, parsed where it parses; `raw` keeps the part's text.
struct PendingPart {
  std::string raw;
  bool parsed = false;
  PendingReward reward;
};
std::vector<PendingPart> SplitPending(std::string_view queue);

// The countdown's text: "HH:MM:SS" of the hours within the day; "00:00:00" at or past the end.
std::string CountdownText(int64_t remainingSeconds);

}  // namespace tdw::AuctionRules
