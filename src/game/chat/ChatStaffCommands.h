#pragma once
// The staff's chat commands: a moderator's or admin's line that begins with "/" is read here and
// the matching staff operation called, which checks the role again and answers the staff member.
// Wrong arguments get a usage reply; an admin-only word from a moderator gets "CHAT_ADMIN_REQUIRED".
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tdw {

// The staff operations the commands call (staff administration implements them).
class ChatStaffCommandTarget {
 public:
  virtual ~ChatStaffCommandTarget() = default;
  virtual void Kick(int accountId, const std::string& reason) = 0;
  virtual void Mute(int accountId, int minutes, const std::string& reason) = 0;
  virtual void Unmute(int accountId) = 0;
  virtual void Ban(int accountId, int minutes, const std::string& reason) = 0;
  virtual void DeleteRecentMessages(int accountId, int count) = 0;
  virtual void Unban(int accountId) = 0;
  virtual void SetSelfGod(bool on) = 0;
  virtual void RestartServer(int seconds) = 0;
  virtual void CancelRestart() = 0;
  virtual void SetSelfSpeed(float multiplier) = 0;
  virtual void SpawnNpc(const std::string& query, int count) = 0;
};

namespace ChatStaffCommands {

constexpr int MaxMinutes = 525600;

// '60' and '60m' are 60, '2h' 120, '3d' and '3g' 4320, at least 1 and at most a year; a text
// that does not parse gives the fallback; with `permanentAllowed` "0", "perm", "perma",
// "permanent", "süresiz" and "suresiz" give 0.
int ParseDurationMinutes(std::string_view text, int fallback, bool permanentAllowed);

// True when the command word is one of the staff's (whatever the outcome). `isAdmin` opens the
// admin-only words; `reply` answers the staff member.
bool TryHandle(std::string_view message, bool isAdmin, ChatStaffCommandTarget& target,
               const std::function<void(const std::string&)>& reply);

}  // namespace ChatStaffCommands
}  // namespace tdw
