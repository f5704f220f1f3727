/*
 * Decides what a chat line is and how its texts are built, from the arguments alone; the time is
 * passed in and no clock is read here. CutForRouting prepares a line, IsWhisper sorts it, and
 * SplitWhisper takes a whisper apart. SenderLabel builds the label that StripTags reduces to a
 * name. State lives only in FloodBucket, which refills as time passes, and in MessageRing, which
 * numbers lines and remembers recent ones.
 */
#include "game/chat/ChatRules.h"

#include <algorithm>

#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw::ChatRules {

bool FloodBucket::Allow(double now, bool* auditDue) {
  if (auditDue) *auditDue = false;
  // A negative stamp marks the first call; the bucket starts full, so there is nothing to refill.
  if (chatTokensStamp < 0) chatTokensStamp = now;
  // A clock that stands still or steps back adds nothing and takes nothing away.
  if (now - chatTokensStamp > 0) {
    // Fractions add up even across refusals. After four lines at 100 s the bucket is empty; at
    // 100.5 it holds 0.5 and refuses, at 101 it holds 1 and passes one line.
    chatTokens = std::min(ChatBurstTokens, chatTokens + (now - chatTokensStamp) * ChatTokensPerSecond);
    chatTokensStamp = now;
  }
  if (chatTokens >= 1) {
    chatTokens -= 1;
    return true;
  }
  // The starting value of -999 makes the first refusal due at once on a clock that starts at zero.
  if (now - lastChatThrottleLog > ThrottleAuditSeconds) {
    lastChatThrottleLog = now;
    if (auditDue) *auditDue = true;
  }
  return false;
}

// The blank is part of the test: "/who" and a bare "/w" are commands.
bool IsWhisper(std::string_view trimmed) { return util::StartsWithOrdinalIgnoreCase(trimmed, "/w "); }

bool IsCommand(std::string_view trimmed) { return trimmed.starts_with('/') && !IsWhisper(trimmed); }

std::string CutForRouting(std::string_view message) {
  return util::TruncateUtf16(util::Trim(message), MaxRoutedUnits);
}

// "/w Ali see you" has blanks at 2 and 6, giving "Ali" and "see you"; later blanks stay in the
// text. A second blank right after "/w" makes the name empty, so nothing is returned.
std::optional<WhisperParts> SplitWhisper(std::string_view line) {
  const size_t first = line.find(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const size_t second = line.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  WhisperParts p{util::Trim(line.substr(first + 1, second - first - 1)), util::Trim(line.substr(second + 1))};
  if (p.name.empty() || p.rest.empty()) return std::nullopt;
  return p;
}

bool GuildTagFitsLabel(std::string_view tag) {
  if (tag.empty()) return false;
  if (util::EqualsOrdinalIgnoreCase(tag, "ADMIN") || util::EqualsOrdinalIgnoreCase(tag, "MOD")) return false;
  return tag.find('[') == std::string_view::npos && tag.find(']') == std::string_view::npos;
}

// Each step puts its part in front, so the code runs opposite to the reading order: "Kaptan",
// "[ABC] Kaptan", "106_[ABC] Kaptan". Staff labels carry no account number.
std::string SenderLabel(std::string_view name, StaffRole role, std::string_view guildTag, int accountId) {
  std::string label(name);
  if (role == StaffRole::Admin) label = "[ADMIN] " + label;
  else if (role == StaffRole::Moderator) label = "[MOD] " + label;
  if (GuildTagFitsLabel(guildTag)) label = "[" + std::string(guildTag) + "] " + label;
  if (role == StaffRole::Player && accountId > 0) label = std::to_string(accountId) + "_" + label;
  return label;
}

std::string StripTags(std::string_view label) {
  if (util::IsNullOrWhiteSpace(label)) return {};
  std::string rest(label);
  // Only an all-digit start counts as an account number, so "Ali_7" keeps its underscore.
  if (const size_t u = rest.find('_'); u != std::string::npos && u > 0 &&
                                       std::all_of(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(u),
                                                   [](char c) { return c >= '0' && c <= '9'; }))
    rest = rest.substr(u + 1);
  if (rest.starts_with('[')) {
    // Cutting after the last "] " removes guild tag and staff marker together: "[ABC] [MOD]
    // Kaptan" leaves "Kaptan".
    if (const size_t last = rest.rfind("] "); last != std::string::npos && last + 2 < rest.size())
      rest = rest.substr(last + 2);
  }
  rest = util::ReplaceAll(rest, "[ADMIN] ", "");
  rest = util::ReplaceAll(rest, "[MOD] ", "");
  return util::Trim(rest);
}

std::string BanText(int minutes) {
  if (minutes < 1) return "ban yok (yetkili)";
  // Division drops the remainder: 150 minutes read as 2 hours, 1439 as 23 hours, 1440 as 1 day.
  if (minutes > 1439) return std::to_string(minutes / 1440) + " gün";
  return std::to_string(minutes / 60) + " saat";
}

std::string PlaceOfLine(int32_t channel, bool whisper) {
  if (channel == Guild) return "filo";
  if (whisper) return "fısıltı";
  return "kanal " + std::to_string(channel);
}

std::string ActiveCodesList(const std::vector<RedeemCodeView>& codes, std::chrono::system_clock::time_point nowUtc) {
  std::vector<std::string> kept;
  for (const RedeemCodeView& c : codes) {
    if (util::IsNullOrWhiteSpace(c.code)) continue;
    // A code that expires exactly now is still listed.
    if (const auto expires = util::ParseUtc(util::Trim(c.expiresUtc)); expires && *expires < nowUtc) continue;
    std::string code = util::ToUpperInvariant(util::Trim(c.code));
    if (std::find(kept.begin(), kept.end(), code) == kept.end()) kept.push_back(std::move(code));
  }
  return util::Join(kept, ", ");
}

int64_t MessageRing::Track(int32_t accountId, int32_t channel) {
  const int64_t id = nextMessageId_++;
  if (accountId <= 0) return id;
  // When full, the oldest record goes whichever account it belongs to, so busy chat shortens how
  // far back a deletion reaches.
  records_.push_back({id, accountId, channel});
  while (records_.size() > MaxTrackedMessages) records_.pop_front();
  return id;
}

// Walks from the newest record back. With ids 1, 2 and 3 in channels 0, 3 and 0 and a count of 2,
// the result is channel 0 with 3, then channel 3 with 2.
std::vector<std::pair<int32_t, std::vector<int64_t>>> MessageRing::Recent(int32_t accountId, int count) const {
  std::vector<std::pair<int32_t, std::vector<int64_t>>> byChannel;
  if (accountId <= 0 || count <= 0) return byChannel;
  int found = 0;
  for (auto it = records_.rbegin(); it != records_.rend() && found < count; ++it) {
    if (it->accountId != accountId) continue;
    ++found;
    auto slot = std::find_if(byChannel.begin(), byChannel.end(), [&](const auto& c) { return c.first == it->channel; });
    if (slot == byChannel.end()) {
      byChannel.push_back({it->channel, {}});
      // push_back may move the vector's storage, so the iterator is taken anew.
      slot = byChannel.end() - 1;
    }
    slot->second.push_back(it->id);
  }
  return byChannel;
}

}  // namespace tdw::ChatRules
