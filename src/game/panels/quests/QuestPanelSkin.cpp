#include "game/panels/quests/QuestPanelSkin.h"

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "render/Color.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;

constexpr Color kFrame{0.62f, 0.47f, 0.24f, 0.9f};
constexpr Color kBox{0.06f, 0.05f, 0.04f, 0.92f};
constexpr Color kSelectedOutline{1, 0.85f, 0.45f, 1};
constexpr const char* kSkinMark = "QuestPanelSkinMark";

void Frame(engine::GameObject* go, Color color, float width) {
  if (!go) return;
  auto* o = go->GetComponent<ui::Outline>();
  if (!o) o = go->AddComponent<ui::Outline>();
  o->effectColor = color;
  o->effectDistance = {width, -width};
  o->SetEnabled(true);
}

ui::Text* FirstText(engine::GameObject* go) { return go ? go->GetComponentInChildren<ui::Text>(true) : nullptr; }

}  // namespace

void QuestPanelSkin::Apply(QuestPanelUI& panel) {
  engine::GameObject* root = panel.panelRoot.Get();
  if (!root || root->FindChild(kSkinMark)) return;
  ui::CreateUiObject(root->world(), kSkinMark, root)->SetActive(false);
  if (auto* img = root->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::Panel();
    img->type = ui::ImageType::Sliced;
  }
  Frame(root, kFrame, 2);
  for (const char* box : {"QuestListBox", "QuestDetailBox"}) {
    engine::GameObject* go = root->FindChild(box);
    if (!go) continue;
    if (auto* img = go->GetComponent<ui::Image>()) {
      img->sprite = MarketSkin::Panel();
      img->type = ui::ImageType::Sliced;
      img->color = kBox;
    }
    Frame(go, kFrame, 1);
  }
}

void QuestPanelSkin::MarkSelected(ui::RectTransform* listContent, std::string_view rowName) {
  if (!listContent) return;
  for (engine::GameObject* row : listContent->gameObject().children()) {
    if (row->Destroyed()) continue;
    const bool selected = row->name() == rowName;
    if (selected) Frame(row, kSelectedOutline, 2);
    else if (auto* o = row->GetComponent<ui::Outline>()) o->SetEnabled(false);
  }
}

void QuestPanelSkin::SetDetailIcon(QuestPanelUI& panel, std::shared_ptr<render::Sprite> sprite) {
  engine::GameObject* root = panel.panelRoot.Get();
  engine::GameObject* icon = root ? root->FindInChildren("QuestDetailIcon") : nullptr;
  engine::GameObject* frame = root ? root->FindInChildren("QuestDetailIconFrame") : nullptr;
  const bool shown = sprite != nullptr;
  if (icon) {
    if (auto* img = icon->GetComponent<ui::Image>()) img->sprite = sprite;
    icon->SetActive(shown);
  }
  if (frame) frame->SetActive(shown);
  // The texts start beside the icon, or at the box's left edge without one.
  const float left = shown ? 92.0f : 20.0f;
  for (ui::Text* t : {panel.questNameText.Get(), panel.questDescriptionText.Get()}) {
    if (!t) continue;
    auto* rt = ui::RectTransform::Of(&t->gameObject());
    const float w = rt->sizeDelta.x;
    rt->anchoredPosition.x = left + w / 2;
  }
}

void QuestPanelSkin::StyleGoalRow(engine::GameObject* row) {
  if (!row) return;
  if (auto* rt = ui::RectTransform::Of(row)) rt->sizeDelta.y = GoalRowHeight;
  ui::Text* t = FirstText(row);
  if (!t) return;
  t->fontSize = 15;
  t->color = MarketSkin::TextColor;
  t->richText = true;
  // The line is the quest's own text: escaped, then the bullet in front.
  std::string s = t->text;
  if (s.rfind("<color=", 0) == 0) return;  // styled already
  if (s.rfind("V ", 0) == 0) s = "<color=#5fd35a>●</color> " + ui::RichText::Escape(s.substr(2));
  else if (s.rfind("- ", 0) == 0) s = "<color=#8c8a84>●</color> " + ui::RichText::Escape(s.substr(2));
  else s = ui::RichText::Escape(s);
  t->text = s;
}

void QuestPanelSkin::StyleListRow(engine::GameObject* row, bool running, bool selected, bool levelTest) {
  if (!row) return;
  if (auto* img = row->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::Panel();
    img->type = ui::ImageType::Sliced;
  }
  if (engine::GameObject* name = row->FindChild("QuestName"))
    if (auto* t = name->GetComponent<ui::Text>()) t->color = running ? MarketSkin::GoldText : MarketSkin::TextColor;
  if (engine::GameObject* level = row->FindChild("LevelText"))
    if (auto* t = level->GetComponent<ui::Text>()) t->color = MarketSkin::MutedColor;
  if (engine::GameObject* chip = row->FindChild("StatusChip")) {
    ui::Text* t = FirstText(chip);
    const bool shown = running || levelTest;
    chip->SetActive(shown);
    if (t && shown)
      t->text = running ? LocalizationManager::Text("QUEST_SKIN_ACTIVE", "Aktif")
                        : LocalizationManager::Text("QUEST_SKIN_LEVEL_TEST", "Seviye Testi");
  }
  if (selected) Frame(row, kSelectedOutline, 2);
  else if (auto* o = row->GetComponent<ui::Outline>()) o->SetEnabled(false);
}

void QuestPanelSkin::StyleRewardRow(engine::GameObject* row) {
  if (!row) return;
  if (auto* rt = ui::RectTransform::Of(row)) rt->sizeDelta = {RewardRowWidth, RewardRowHeight};
  if (engine::GameObject* icon = row->FindChild("RewardIcon")) Frame(icon, kFrame, 1);
  if (ui::Text* t = FirstText(row)) {
    t->fontStyle = ui::FontStyle::Bold;
    t->alignment = ui::TextAnchor::MiddleCenter;
  }
}

}  // namespace tdw
