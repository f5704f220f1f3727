#pragma once
// The server's in-memory register of the punishments the admin console issues: one record per
// account with a chat mute and a ban, each with its end (UTC Unix seconds, 0 none), reason and
// issuer. Never written to a file; records are never removed. Main thread only.
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class ModerationManager : public engine::Component, public engine::WorldSingleton<ModerationManager> {
 public:
  struct PlayerPunishment {
    int32_t accountId = 0;
    int64_t muteUntil = 0;
    std::string muteReason;
    std::string mutedBy;
    int64_t banUntil = 0;
    std::string banReason;
    std::string bannedBy;
  };

  // The register of the current world, made on first use.
  static ModerationManager* Ensure();

  const PlayerPunishment* Get(int accountId) const;
  PlayerPunishment& GetOrCreate(int accountId);

  void Mute(int accountId, std::chrono::seconds duration, std::string_view reason, std::string_view issuer);
  void UnMute(int accountId);
  bool IsMuted(int accountId) const;
  void Ban(int accountId, std::chrono::seconds duration, std::string_view reason, std::string_view issuer);
  void UnBan(int accountId);
  bool IsBanned(int accountId) const;
  // The end in the server's local time; the smallest date without a record or an end.
  std::chrono::system_clock::time_point GetMuteEnd(int accountId) const;
  std::chrono::system_clock::time_point GetBanEnd(int accountId) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  int64_t NowUnix() const;
  static std::chrono::system_clock::time_point EndOf(int64_t unixSeconds);
  std::map<int32_t, PlayerPunishment> punishments_;
};

}  // namespace tdw
