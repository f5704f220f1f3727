#pragma once
// Labels that show the text of a key in the current language and re-text themselves when
// the language changes; the language choice as a drop-down list and as a row of buttons.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/data/GameLanguage.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Dropdown;
class Text;
}  // namespace tdw::ui

namespace tdw {

class LocalizedText : public engine::Component {
 public:
  std::string key;
  std::string turkishFallback;

  // Keeps `label` on the key's text in the language shown from now on: the label's own
  // localized-text component (added when it has none) takes the key and re-texts it.
  static LocalizedText* Keep(ui::Text* label, std::string key, std::string turkish);
  // The same for a button's caption (its first text).
  static LocalizedText* Keep(ui::Button* button, std::string key, std::string turkish);

  // Re-texts the label; a key without a text and a blank fallback keep the scene's text.
  void Refresh();
  bool subscribed() const { return subscription_ != 0; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  engine::Handle<ui::Text> label_;
  uint64_t subscription_ = 0;
};

class LanguageDropdownUI : public engine::Component {
 public:
  static constexpr std::array<GameLanguage, kGameLanguageCount> Order = {
      GameLanguage::Turkish, GameLanguage::English, GameLanguage::Portuguese, GameLanguage::German,
      GameLanguage::Italian, GameLanguage::French,  GameLanguage::Spanish,    GameLanguage::Romanian};
  static constexpr std::array<std::string_view, kGameLanguageCount> DisplayNames = {
      "Türkçe", "English", "Português", "Deutsch", "Italiano", "Français", "Español", "Română"};

  engine::Handle<ui::Dropdown> dropdown;
  std::vector<std::shared_ptr<render::Sprite>> flags = std::vector<std::shared_ptr<render::Sprite>>(8);

  void OnDropdownChanged(int index);

 protected:
  void Start() override;
};

class LanguageSelectionUI : public engine::Component {
 public:
  struct LanguageButtonEntry {
    GameLanguage language = GameLanguage::Turkish;
    engine::Handle<ui::Button> button;
    engine::Handle<engine::GameObject> selectedHighlight;
  };
  std::vector<LanguageButtonEntry> languageButtons;

  void SelectLanguage(GameLanguage language);
  void RefreshHighlights();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  uint64_t subscription_ = 0;
};

}  // namespace tdw
