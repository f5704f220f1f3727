/*
 * Plain arithmetic and text functions that share no state. A queued win is written by
 * FormatPending, appended by JoinPending and read back by SplitPending, so these three must agree
 * on ';' between wins and ':' between fields.
 */
#include "game/auction/AuctionRules.h"

#include <fmt/format.h>

#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::AuctionRules {

int64_t NextHourUnix(int64_t nowUnix) {
  int64_t hour = nowUnix / 3600;
  // Division truncates towards zero: -1 / 3600 is 0, lowered here to -1, so the result is 0 and
  // not 3600.
  if (nowUnix < 0 && nowUnix % 3600 != 0) --hour;  // floor for times before 1970
  return (hour + 1) * 3600;
}

int64_t MinimumBid(int64_t currentBid) { return currentBid < 1 ? 1 : currentBid + 1; }

int64_t UndeliveredShare(int64_t bid, int32_t amount, int32_t granted) {
  // An amount below 1 must leave here, before it becomes the divisor.
  if (amount < 1 || granted >= amount || bid < 1) return 0;
  // In 128 bits: a bid near the 64-bit limit times the count must not wrap.
  const __int128 share = static_cast<__int128>(bid) * (amount - granted) / amount;
  // A bid of 100 for 3 goods with 1 granted gives 100 * 2 / 3 = 66.
  return static_cast<int64_t>(share);
}

std::string FormatPending(const PendingReward& r) {
  return fmt::format("{}:{}:{}:{}", r.type, r.itemId, r.amount, r.bid);
}

std::string JoinPending(std::string_view queue, std::string_view entry) {
  if (queue.empty()) return std::string(entry);
  std::string out(queue);
  out += ';';
  out += entry;
  return out;
}

std::vector<PendingPart> SplitPending(std::string_view queue) {
  std::vector<PendingPart> out;
  if (queue.empty()) return out;
  for (const auto& part : util::Split(queue, ';')) {
    PendingPart p;
    p.raw = part;
    const auto fields = util::Split(part, ':');
    if (fields.size() >= 3) {
      const auto type = util::ParseInt(fields[0]);
      const auto amount = util::ParseInt(fields[2]);
      // A part that fails to parse is still returned with its raw text, so a caller can keep it in
      // the queue.
      if (type && amount) {
        p.parsed = true;
        p.reward.type = *type;
        p.reward.itemId = fields[1];
        p.reward.amount = *amount;
        p.reward.bid = fields.size() >= 4 ? util::ParseLong(fields[3]).value_or(0) : 0;
      }
    }
    out.push_back(std::move(p));
  }
  return out;
}

std::string CountdownText(int64_t remaining) {
  if (remaining <= 0) return "00:00:00";
  // Whole days drop out: 90000 seconds (25 hours) reads "01:00:00".
  const int64_t hours = (remaining / 3600) % 24, minutes = (remaining / 60) % 60, seconds = remaining % 60;
  return fmt::format("{:02}:{:02}:{:02}", hours, minutes, seconds);
}

}  // namespace tdw::AuctionRules
