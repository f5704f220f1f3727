/*
 * Turns a staff member's slash line into one call on ChatStaffCommandTarget, or into a reply that
 * explains the refusal. TryHandle cuts the line into at most four parts, compares the lower-cased
 * first part with the known words, and checks the admin right before it looks at arguments.
 * Durations go through ParseDurationMinutes, which also keeps them within range. No state is held
 * between calls, and the outcome of an operation is not reported back here.
 */
#include "game/chat/ChatStaffCommands.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "game/chat/ChatTexts.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw::ChatStaffCommands {

namespace {

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// At blanks, empty parts dropped; the last of `max` parts keeps the rest of the line.
std::vector<std::string_view> SplitParts(std::string_view s, size_t max) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlankChar(s[i])) ++i;
    if (i >= s.size()) break;
    // With a limit of 4, "/mute 106 60 bad words here" gives "/mute", "106", "60" and "bad words
    // here", so a reason keeps its inner blanks. The limit is tested before the part is cut; a
    // huge limit is never reached and splits every word.
    if (parts.size() + 1 == max) {
      parts.push_back(util::TrimAsciiBlanks(s.substr(i)));
      break;
    }
    size_t j = i;
    while (j < s.size() && !IsBlankChar(s[j])) ++j;
    parts.push_back(s.substr(i, j - i));
    i = j;
  }
  return parts;
}

std::string NotSpecified() { return ChatTexts::L("CHAT_REASON_NOT_SPECIFIED", "Belirtilmedi"); }
std::string Usage(std::string_view key, std::string_view fallback) { return ChatTexts::L(key, fallback); }

}  // namespace

// Blank or unparsable text gives the fallback, but a number out of range is clamped. Without
// `permanentAllowed`, "0" becomes 1, and "perm" loses its "m" as a unit, fails to parse as "per"
// and gives the fallback.
int ParseDurationMinutes(std::string_view text, int fallback, bool permanentAllowed) {
  if (util::IsNullOrWhiteSpace(text)) return fallback;
  std::string t = util::ToLowerInvariant(util::Trim(text));
  if (permanentAllowed && (t == "0" || t == "perm" || t == "perma" || t == "permanent" || t == "süresiz" ||
                           t == "suresiz"))
    return 0;
  // Held in 64 bits because the product is formed before the clamp: 2147483647 days times 1440
  // would overflow an int, but here it simply ends at MaxMinutes.
  int64_t factor = 1;
  if (!t.empty()) {
    const char last = t.back();
    if (last == 'm') t.pop_back();
    else if (last == 'h') factor = 60, t.pop_back();
    else if (last == 'd' || last == 'g') factor = 1440, t.pop_back();
  }
  const std::optional<int32_t> n = util::ParseInt(t);
  if (!n) return fallback;
  return static_cast<int>(std::clamp<int64_t>(factor * *n, 1, MaxMinutes));
}

// A known word returns true even when its arguments are wrong or the right is missing, since the
// sender has been answered by then. False means only that the word is not handled here, so the
// caller may offer the line to another handler.
bool TryHandle(std::string_view message, bool isAdmin, ChatStaffCommandTarget& target,
               const std::function<void(const std::string&)>& reply) {
  const std::vector<std::string_view> p = SplitParts(message, 4);
  if (p.empty()) return false;
  const std::string word = util::ToLowerInvariant(p[0]);
  // Returns true when the sender was refused and already answered, so each caller must stop at
  // once.
  auto adminOnly = [&] {
    if (isAdmin) return false;
    reply(ChatTexts::L("CHAT_ADMIN_REQUIRED", "<color=#FF5555>Bu komut için Admin yetkisi gerekli.</color>"));
    return true;
  };
  // Empty both for a missing second part and for one that is not a number; either way the command
  // shows its usage.
  auto id = [&]() -> std::optional<int32_t> { return p.size() >= 2 ? util::ParseInt(p[1]) : std::nullopt; };
  auto rest = [&]() { return p.size() >= 4 ? std::string(p[3]) : NotSpecified(); };

  if (word == "/kick") {
    if (adminOnly()) return true;
    const auto acc = id();
    if (!acc) {
      reply(Usage("CHAT_USAGE_KICK", "<color=#FFAA00>Kullanım: /kick AccountID Sebep</color>"));
      return true;
    }
    std::string reason = NotSpecified();
    if (p.size() >= 3) {
      // The reason starts right after the account, so it is cut from the whole line: in "/kick 106
      // spam and insults" the parts would split it into "spam" and "and insults". The first match
      // is the argument itself, because the id is a number and "/kick" holds no digit.
      const size_t at = message.find(p[1]);
      reason = util::Trim(message.substr(at + p[1].size()));
    }
    target.Kick(*acc, reason);
    return true;
  }
  if (word == "/mute") {
    const auto acc = id();
    if (!acc || p.size() < 3) {
      reply(Usage("CHAT_USAGE_MUTE",
                  "<color=#FFAA00>Kullanım: /mute AccountID Süre Sebep  | Örn: /mute 106 60 küfür, /mute 106 3d "
                  "küfür</color>"));
      return true;
    }
    // An unreadable duration mutes for 30 minutes, and "0" for 1 minute, as a mute cannot be
    // permanent here.
    target.Mute(*acc, ParseDurationMinutes(p[2], 30, false), rest());
    return true;
  }
  if (word == "/unmute") {
    const auto acc = id();
    if (!acc) reply(Usage("CHAT_USAGE_UNMUTE", "<color=#FFAA00>Kullanım: /unmute AccountID</color>"));
    else target.Unmute(*acc);
    return true;
  }
  if (word == "/ban") {
    if (adminOnly()) return true;
    const auto acc = id();
    if (!acc) {
      reply(Usage("CHAT_USAGE_BAN", "<color=#FFAA00>Kullanım: /ban AccountID Süre Sebep  | Süre: 60, 2h, 3d, perm</color>"));
      return true;
    }
    // Without a third part the ban gets 0 minutes, the same value the permanent words give.
    const int minutes = p.size() >= 3 ? ParseDurationMinutes(p[2], 0, true) : 0;
    target.Ban(*acc, minutes, rest());
    return true;
  }
  if (word == "/delmsg") {
    const auto acc = id();
    if (!acc) {
      reply(Usage("CHAT_USAGE_DELMSG",
                  "<color=#FFAA00>Kullanım: /delmsg AccountID [adet]  | Örn: /delmsg 106 3 (son 3 mesajını "
                  "siler)</color>"));
      return true;
    }
    // A missing or unreadable count deletes one message; other numbers are passed on unclamped.
    const std::optional<int32_t> count = p.size() >= 3 ? util::ParseInt(p[2]) : std::nullopt;
    target.DeleteRecentMessages(*acc, count.value_or(1));
    return true;
  }
  if (word == "/unban") {
    if (adminOnly()) return true;
    const auto acc = id();
    if (!acc) reply(Usage("CHAT_USAGE_UNBAN", "<color=#FFAA00>Kullanım: /unban AccountID</color>"));
    else target.Unban(*acc);
    return true;
  }
  if (word == "/god") {
    if (adminOnly()) return true;
    // "/god" alone switches on. With an argument, "on", "true" and "1" switch on and every other
    // word switches off.
    bool on = true;
    if (p.size() >= 2) {
      const std::string a = util::ToLowerInvariant(p[1]);
      on = a == "on" || a == "true" || a == "1";
    }
    target.SetSelfGod(on);
    return true;
  }
  if (word == "/restart") {
    if (adminOnly()) return true;
    const std::optional<int32_t> seconds = p.size() >= 2 ? util::ParseInt(p[1]) : std::nullopt;
    if (!seconds) reply(Usage("CHAT_USAGE_RESTART", "<color=#FFAA00>Kullanım: /restart Saniye  | Örn: /restart 600</color>"));
    else target.RestartServer(*seconds);
    return true;
  }
  if (word == "/cancelrestart") {
    if (adminOnly()) return true;
    target.CancelRestart();
    return true;
  }
  if (word == "/speed") {
    if (adminOnly()) return true;
    std::optional<double> v;
    if (p.size() >= 2) {
      std::string a(p[1]);
      // Accepts a decimal comma, so "2,5" is read as 2.5.
      std::replace(a.begin(), a.end(), ',', '.');
      v = util::ParseDouble(a);
    }
    // NaN and the infinities would pass through the operation's clamp.
    if (!v || !std::isfinite(*v))
      reply(Usage("CHAT_USAGE_SPEED", "<color=#FFAA00>Kullanım: /speed 2.5  | Normal hız için /speed 1</color>"));
    else target.SetSelfSpeed(static_cast<float>(*v));
    return true;
  }
  if (word == "/npc") {
    if (adminOnly()) return true;
    // Split again without a limit, since a name may have several words. "/npc Admiral Quintor 5"
    // has four parts: the last is a number, so count is 5 and the query is "Admiral Quintor".
    const std::vector<std::string_view> all = SplitParts(message, static_cast<size_t>(-1));
    int count = 1;
    std::string query;
    auto join = [&](size_t from, size_t to) {
      for (size_t i = from; i < to; ++i) query += (query.empty() ? "" : " ") + std::string(all[i]);
    };
    // A single argument is the name even if it is a number: "/npc 5" looks for "5" once.
    if (all.size() <= 2) {
      if (all.size() == 2) query = std::string(all[1]);
    } else if (const auto n = util::ParseInt(all.back())) {
      count = *n;
      join(1, all.size() - 1);
    } else {
      join(1, all.size());
    }
    if (util::IsNullOrWhiteSpace(query))
      reply(Usage("CHAT_USAGE_NPC",
                  "<color=#FFAA00>Kullanım: /npc İsim [adet]  | Örn: /npc Admiral Quintor, /npc Quintor 5</color>"));
    else target.SpawnNpc(query, count);
    return true;
  }
  return false;
}

}  // namespace tdw::ChatStaffCommands
