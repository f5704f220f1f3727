#pragma once
// The chat's rules without engine state: the flood bucket, what a line is (whisper, command),
// the sender label and its bare name, the cut of a routed line, the parts of a whisper, the
// texts of an automatic ban, and the ring of recent lines that staff can delete.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tdw::ChatRules {

// ---- channels and limits ----------------------------------------------------------------------

enum ChatChannel : int32_t { General = 0, Fleet = 1, Guild = 2, Global = 3 };
constexpr bool IsKnownChannel(int32_t c) { return c >= General && c <= Global; }
// A routed line keeps this many UTF-16 units.
constexpr size_t MaxRoutedUnits = 250;

// ---- flood bucket -----------------------------------------------------------------------------

// Four lines at once, then one a second.
struct FloodBucket {
  static constexpr double ChatBurstTokens = 4.0;
  static constexpr double ChatTokensPerSecond = 1.0;
  static constexpr double ThrottleAuditSeconds = 10.0;
  double chatTokens = ChatBurstTokens;
  double chatTokensStamp = -1;
  double lastChatThrottleLog = -999;
  // True when the line may pass. A refusal sets *auditDue when its audit event is due (at
  // most one per 10 s).
  bool Allow(double now, bool* auditDue = nullptr);
};

// ---- what a line is ---------------------------------------------------------------------------

// Begins with "/w " in any letter case.
bool IsWhisper(std::string_view trimmed);
// Begins with "/" and is no whisper.
bool IsCommand(std::string_view trimmed);
// The line as routed: trimmed, then its first 250 UTF-16 units.
std::string CutForRouting(std::string_view message);

struct WhisperParts {
  std::string name;
  std::string rest;
};
// The name and the text of a whisper line split at single blanks into at most three parts;
// nothing when a part is missing or blank (the usage reply).
std::optional<WhisperParts> SplitWhisper(std::string_view line);

// ---- sender label -----------------------------------------------------------------------------

enum class StaffRole : int { Player = 0, Moderator = 1, Admin = 2 };
// A guild tag that could pass for a staff marker or bracket ("ADMIN", "MOD" in any case, or one
// holding "[" or "]") is left out of the label, so that no player looks like staff.
bool GuildTagFitsLabel(std::string_view tag);
// '106_[ABC] Kaptan', '[ABC] [MOD] Kaptan', '[ADMIN] Kaptan': the chat panel takes it apart.
std::string SenderLabel(std::string_view name, StaffRole role, std::string_view guildTag, int accountId);
// The bare player name of a label.
std::string StripTags(std::string_view label);

// ---- automatic ban texts ----------------------------------------------------------------------

// "ban yok (yetkili)", whole hours as "N saat", from a day on whole days as "N gün".
std::string BanText(int minutes);
// Where an abusive line was typed: "filo", "fısıltı" or "kanal N".
std::string PlaceOfLine(int32_t channel, bool whisper);

// ---- active redeem codes ----------------------------------------------------------------------

struct RedeemCodeView {
  std::string_view code;
  std::string_view expiresUtc;  // a date text; one that does not parse never expires
};
// The codes to announce, joined with ", ": blank and expired codes left out, each trimmed and
// upper-cased (no culture) and kept once in the order first met; empty when none is left.
std::string ActiveCodesList(const std::vector<RedeemCodeView>& codes, std::chrono::system_clock::time_point nowUtc);

// ---- recent lines -----------------------------------------------------------------------------

// Ids of the routed lines per account, newest last, at most 300; account 0 takes ids and is
// never tracked.
class MessageRing {
 public:
  static constexpr size_t MaxTrackedMessages = 300;
  struct SentMessageRecord {
    int64_t id = 0;
    int32_t accountId = 0;
    int32_t channel = 0;
  };
  int64_t Track(int32_t accountId, int32_t channel);
  // The newest `count` lines of the account grouped by channel, channels in the order first met
  // from the newest, ids newest first. The records stay.
  std::vector<std::pair<int32_t, std::vector<int64_t>>> Recent(int32_t accountId, int count) const;
  const std::deque<SentMessageRecord>& records() const { return records_; }
  int64_t nextMessageId() const { return nextMessageId_; }

 private:
  std::deque<SentMessageRecord> records_;
  int64_t nextMessageId_ = 1;
};

}  // namespace tdw::ChatRules
