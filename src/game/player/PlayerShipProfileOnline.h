#pragma once
// The player's profile on the player object: the account id every other component asks
// for, the display name, the registration date and the rename cooldown. Fills itself from
// the account's save file when the login finishes; carries the player's own rename and
// the rename by staff.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "net/NetworkBehaviour.h"

namespace tdw {

class PlayerShipProfileOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerShipProfileOnline);

 public:
  static constexpr int64_t RenameCooldownSeconds = 172800;  // 48 hours

  // Synchronised, in this order.
  SyncVar<std::string> playerName{this, "Player", &PlayerShipProfileOnline::OnNameSynced};
  SyncVar<int32_t> accountId{this, 0, &PlayerShipProfileOnline::OnIdSynced};
  // Shown instead of the real id when 1 or more (demonstrations).
  SyncVar<int32_t> displayAccountId{this, 0, &PlayerShipProfileOnline::OnIdSynced};
  SyncVar<std::string> registerDateText{this, "-"};
  SyncVar<int64_t> nameChangeCooldownUntil{this, 0, &PlayerShipProfileOnline::OnCooldownSynced};  // UTC Unix seconds

  int VisibleAccountId() const { return displayAccountId >= 1 ? displayAccountId : accountId; }
  static std::string NameplateIdText(int id) { return "ID/" + std::to_string(id); }
  std::string GetSaveId() const { return std::to_string(accountId.Value()); }

  // Server operations.
  void ServerApplyLoginInfo(std::string_view loginName, int loginAccountId);
  TDW_COMMAND(CmdChangePlayerName)(std::string newName) { ServerChangePlayerName(newName); }
  void ServerChangePlayerName(std::string_view newName);
  std::optional<std::string> ServerRenameByStaff(std::string_view newName, std::string_view staffName);
  void ServerApplyNewName(std::string_view newName, int64_t nowUnix);
  TDW_TARGET_RPC(TargetNameChangedByStaff)(net::NetworkConnection* target, std::string newName);

  bool IsNameChangeCooldownOver() const;
  int GetRemainingCooldownMinutes() const;
  static bool IsCooldownOver(int64_t cooldownUntil, int64_t nowUnix) { return nowUnix >= cooldownUntil; }
  static int RemainingCooldownMinutes(int64_t cooldownUntil, int64_t nowUnix);

  static std::optional<std::string> NormalizePlayerName(std::string_view newName);
  static bool IsCleanPlayerName(std::string_view name);

  // "dd.MM.yyyy" of a UTC Unix time in the server's local time zone.
  static std::string FormatRegisterDate(int64_t unixSeconds);

  // Client display.
  void RefreshWorldName();
  void RefreshShipPanel();

 protected:
  void Awake() override;
  void OnStartClient() override;
  // The server's account index follows the profile while it is spawned.
  void OnStartServer() override;
  void OnStopServer() override;
  void OnDestroy() override;

 private:
  int64_t NowUnix() const;
  void OnNameSynced(const std::string& before, const std::string& now);
  void OnIdSynced(const int32_t& before, const int32_t& now);
  void OnCooldownSynced(const int64_t& before, const int64_t& now);
  bool indexed_ = false;
};

}  // namespace tdw
