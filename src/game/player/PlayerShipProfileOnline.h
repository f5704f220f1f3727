#pragma once
// The player's profile on the player object: the account id every other component asks
// for, the display name, the registration date and the rename cooldown. Fills itself from
// the account's save file when the login finishes; carries the player's own rename and
// the rename by staff.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace tdw {

class PlayerShipProfileOnline : public engine::Component {
 public:
  static constexpr float NameplateIdFontSize = 1.8f;
  static constexpr int64_t RenameCooldownSeconds = 172800;  // 48 hours

  // Synchronised, in this order.
  std::string playerName = "Player";
  int accountId = 0;
  int displayAccountId = 0;  // shown instead of the real id when 1 or more (demonstrations)
  std::string registerDateText = "-";
  int64_t nameChangeCooldownUntil = 0;  // UTC Unix seconds

  int VisibleAccountId() const { return displayAccountId >= 1 ? displayAccountId : accountId; }
  static std::string NameplateIdText(int id) { return "ID/" + std::to_string(id); }
  std::string GetSaveId() const { return std::to_string(accountId); }

  // Server operations.
  void ServerApplyLoginInfo(std::string_view loginName, int loginAccountId);
  void CmdChangePlayerName(std::string_view newName);
  std::optional<std::string> ServerRenameByStaff(std::string_view newName, std::string_view staffName);
  void ServerApplyNewName(std::string_view newName, int64_t nowUnix);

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
  void Start() override;

 private:
  int64_t NowUnix() const;
};

}  // namespace tdw
