/*
 * Fills the text parts of one staff row, passing over a part whose handle is empty; account id 0
 * shows blank.
 */
#include "game/panels/admin/StaffRowUI.h"

#include "ui/Text.h"

namespace tdw {

void StaffRowUI::Setup(int32_t accountId, const std::string& playerName, const std::string& role) {
  if (auto* t = playerNameText.Get()) t->text = playerName;
  if (auto* t = accountIdText.Get()) t->text = accountId < 1 ? std::string() : std::to_string(accountId);
  if (auto* t = roleText.Get()) t->text = role;
}

}  // namespace tdw
