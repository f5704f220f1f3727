/*
 * Fills the name and id labels under a ship. ShowNameplateId refreshes the id alone and keeps the
 * labels it found, while ShowNameplate searches all labels on each call and clears both texts when
 * the player is not known.
 */
#include "game/player/view/PlayerNameplateView.h"

#include <string>

#include "engine/GameObject.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

void PlayerNameplateView::StyleNameplateId(ui::Text& text) {
  text.enableAutoSizing = false;
  text.enableWordWrapping = false;
  text.fontSize = NameplateIdFontSize;
  text.overflow = ui::TextOverflow::Overflow;
}

void PlayerNameplateView::ShowNameplateId(int shownId) {
  // The search repeats while either label is missing, and the first match in child order wins.
  if (!nameText || !idText) {
    for (auto* label : gameObject().GetComponentsInChildren<ui::Text>(true)) {
      std::string objectName = util::ToLowerInvariant(label->Owner()->name());
      if (!nameText && objectName.find("name") != std::string::npos) nameText = label;
      if (!idText && objectName.find("id") != std::string::npos) idText = label;
      if (nameText && idText) break;
    }
  }
  ui::Text* id = idText.Get();
  if (!id) return;
  StyleNameplateId(*id);
  id->text = PlayerShipProfileOnline::NameplateIdText(shownId);
}

void PlayerNameplateView::ShowNameplate(bool known, std::string_view name, int shownId) {
  for (auto* label : gameObject().GetComponentsInChildren<ui::Text>(true)) {
    std::string objectName = util::ToLowerInvariant(label->Owner()->name());
    // Names are shown as plain text: markup in a name must not style the nameplate.
    if (objectName.find("name") != std::string::npos) label->text = known ? ui::RichText::Escape(name) : "";
    // Tested apart from the name, so an object called "IdName" matches both and ends up with the
    // id, which is written last.
    if (objectName.find("id") != std::string::npos) {
      StyleNameplateId(*label);
      label->text = known ? PlayerShipProfileOnline::NameplateIdText(shownId) : "";
    }
  }
}

}  // namespace tdw
