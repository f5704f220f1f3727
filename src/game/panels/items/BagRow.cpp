/*
 * Fills and wires one bag row: it finds the row's own parts in a copied template, then sets icon,
 * tint, click action and shared text formats. TakePartsFrom has to run before the other setters,
 * which quietly skip parts that are null.
 */
#include "game/panels/items/BagRow.h"

#include <algorithm>
#include <vector>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/IconAutoFit.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

using engine::GameObject;

namespace {

// Finds the object in the copy that sits where `part` sits in the template. Names are gathered
// upwards and joined in reverse: "Cooldown", "Icon" becomes "Icon/Cooldown". Siblings therefore
// need distinct names, or their paths are the same.
GameObject* TwinIn(const GameObject* from, GameObject* to, const GameObject* part) {
  if (!part) return nullptr;
  if (part == from) return to;
  std::vector<std::string> names;
  for (const GameObject* g = part; g && g != from; g = g->parent()) names.push_back(g->name());
  std::string path;
  for (size_t i = names.size(); i-- > 0;) path += names[i] + (i ? "/" : "");
  return to->FindChild(path);
}

template <typename T>
void Take(const GameObject* from, GameObject* to, const engine::Handle<T>& src, engine::Handle<T>& dst) {
  // A part missing from the template or the copy leaves dst null, overwriting what it held.
  GameObject* g = src ? TwinIn(from, to, &src->gameObject()) : nullptr;
  dst = g ? g->GetComponent<T>() : nullptr;
}

}  // namespace

std::string BagRow::CountText(int32_t count, bool infinity) {
  const std::string n = infinity && count >= 1000000 ? "∞" : LocalizationManager::Amount(count);
  return util::Format(LocalizationManager::Text("UI_SHOT_COUNT", "Atış: {0}"), n);
}

std::string BagRow::DamageText(int32_t damage) {
  return util::Format(LocalizationManager::Text("UI_DAMAGE_LABEL", "Hasar: {0}"), damage);
}

void BagRow::TakePartsFrom(const BagRow& tpl) {
  const GameObject* from = &tpl.gameObject();
  GameObject* to = &gameObject();
  Take(from, to, tpl.background, background);
  Take(from, to, tpl.icon, icon);
  Take(from, to, tpl.nameText, nameText);
  Take(from, to, tpl.amountText, amountText);
  Take(from, to, tpl.damageText, damageText);
  Take(from, to, tpl.timerText, timerText);
  Take(from, to, tpl.button, button);
  normalColor = tpl.normalColor;
  highlightColor = tpl.highlightColor;
  emptyColor = tpl.emptyColor;
}

void BagRow::ShowIcon(const std::string& path) {
  ui::Image* i = icon.Get();
  if (!i) return;
  IconAutoFit::ApplyNormalized(i, path.empty() ? nullptr : render::PixelSprite::LoadPicture(path));
  i->SetEnabled(i->sprite != nullptr);
}

void BagRow::Tint(int32_t count, bool highlighted) {
  // Empty wins over highlighted: a selected row with count 0 gets emptyColor.
  if (auto* b = background.Get()) b->color = count < 1 ? emptyColor : highlighted ? highlightColor : normalColor;
}

void BagRow::Bind(std::function<void()> action, bool interactable) {
  ui::Button* b = button.Get();
  if (!b) return;
  // Clearing first keeps a row that is bound twice from running two actions per click.
  b->onClick.RemoveAllListeners();
  if (action) b->onClick.AddListener(std::move(action));
  b->interactable = interactable;
}

void BagRow::NoteLanguage() { language_ = LocalizationManager::LanguageNumber(world()); }

void BagRow::Update() {
  // WriteTexts has to call NoteLanguage, otherwise the numbers stay different and the texts are
  // rewritten at every update.
  if (language_ != LocalizationManager::LanguageNumber(world())) WriteTexts();
}

}  // namespace tdw
