/*
 * Keeps mutes and bans in a map keyed by account id and tells whether one still runs by comparing
 * its end with the world's UTC clock. Nothing expires actively: a passed end simply stops
 * counting, and its reason and issuer stay readable until they are overwritten or lifted. Ensure
 * finds or creates the component, and Awake registers it as the world's singleton.
 */
#include "game/admin_console/ModerationManager.h"

#include "engine/GameObject.h"

namespace tdw {

ModerationManager* ModerationManager::Ensure() {
  if (auto* existing = Instance()) return existing;
  engine::World* w = engine::World::Current();
  if (!w) return nullptr;
  engine::GameObject* go = w->CreateObject("ModerationManager");
  w->DontDestroyOnLoad(go);
  return go->AddComponent<ModerationManager>();
}

void ModerationManager::Awake() {
  if (auto* existing = Instance(); existing && existing != this) {
    // One register per server: a second one goes and leaves the first one's records alone.
    world().Destroy(Owner());
    return;
  }
  world().SetSingleton<ModerationManager>(this);
  // Repeats the call in Ensure, so a component attached some other way also survives a scene load.
  world().DontDestroyOnLoad(Owner());
}

void ModerationManager::OnDestroy() { world().ClearSingleton<ModerationManager>(this); }

int64_t ModerationManager::NowUnix() const { return world().utc().UnixSeconds(); }

// Turns a stored end into a time point; 0, which GetMuteEnd and GetBanEnd also pass for a missing
// record, becomes the smallest one.
std::chrono::system_clock::time_point ModerationManager::EndOf(int64_t unixSeconds) {
  // Time points carry no zone: the local-time view of the end is the caller's formatting.
  if (unixSeconds <= 0) return std::chrono::system_clock::time_point::min();
  return std::chrono::system_clock::time_point{std::chrono::seconds(unixSeconds)};
}

const ModerationManager::PlayerPunishment* ModerationManager::Get(int accountId) const {
  auto it = punishments_.find(accountId);
  return it == punishments_.end() ? nullptr : &it->second;
}

ModerationManager::PlayerPunishment& ModerationManager::GetOrCreate(int accountId) {
  // try_emplace leaves an existing record as it is, so a mute keeps the account's ban fields and a
  // ban its mute fields.
  auto [it, added] = punishments_.try_emplace(accountId);
  if (added) it->second.accountId = accountId;
  return it->second;
}

void ModerationManager::Mute(int accountId, std::chrono::seconds duration, std::string_view reason,
                             std::string_view issuer) {
  PlayerPunishment& p = GetOrCreate(accountId);
  // Counts from now and replaces an earlier end instead of adding to it: muted at 1000 for 60 s,
  // then at 1030 for 10 s, the account can chat again at 1040.
  p.muteUntil = NowUnix() + duration.count();
  p.muteReason = std::string(reason);
  p.mutedBy = std::string(issuer);
}

void ModerationManager::UnMute(int accountId) {
  auto it = punishments_.find(accountId);
  if (it == punishments_.end()) return;
  it->second.muteUntil = 0;
  it->second.muteReason.clear();
  it->second.mutedBy.clear();
}

bool ModerationManager::IsMuted(int accountId) const {
  const PlayerPunishment* p = Get(accountId);
  return p && NowUnix() < p->muteUntil;
}

void ModerationManager::Ban(int accountId, std::chrono::seconds duration, std::string_view reason,
                            std::string_view issuer) {
  PlayerPunishment& p = GetOrCreate(accountId);
  p.banUntil = NowUnix() + duration.count();
  p.banReason = std::string(reason);
  p.bannedBy = std::string(issuer);
}

void ModerationManager::UnBan(int accountId) {
  auto it = punishments_.find(accountId);
  if (it == punishments_.end()) return;
  it->second.banUntil = 0;
  it->second.banReason.clear();
  it->second.bannedBy.clear();
}

bool ModerationManager::IsBanned(int accountId) const {
  const PlayerPunishment* p = Get(accountId);
  // The end itself lies outside the ban: with banUntil 1060, second 1059 is banned and 1060 is
  // not.
  return p && NowUnix() < p->banUntil;
}

std::chrono::system_clock::time_point ModerationManager::GetMuteEnd(int accountId) const {
  const PlayerPunishment* p = Get(accountId);
  return EndOf(p ? p->muteUntil : 0);
}

std::chrono::system_clock::time_point ModerationManager::GetBanEnd(int accountId) const {
  const PlayerPunishment* p = Get(accountId);
  return EndOf(p ? p->banUntil : 0);
}

}  // namespace tdw
