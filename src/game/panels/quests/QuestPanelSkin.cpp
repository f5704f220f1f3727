/*
 * Restyles an existing quest window in place, reusing the objects it finds and creating those it
 * lacks. Apply does the fixed layout once per root; the row methods then dress list, goal and
 * reward rows, while MarkSelected and SetDetailIcon update what a new selection changes. They
 * share one label registry held by the world, and Apply sets the font there that the row methods
 * read, so it has to run before them. A list row carries its own state in a QuestRowLook
 * component, which lets it be repainted without its quest.
 */
#include "game/panels/quests/QuestPanelSkin.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/common/SkinKit.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/ScrollRect.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using render::Color;
using K = SkinKit;

// Held as a world service, so the font and the registered labels are shared by whatever is skinned
// in the same world.
struct QuestSkinWorld {
  SkinLabels labels;
};

ui::RectTransform* R(const GameObject* go) { return K::RectOf(go); }
ui::Text* FirstText(GameObject* go) { return go ? go->GetComponentInChildren<ui::Text>(true) : nullptr; }
ui::Text* TextOf(GameObject* go) { return go ? go->GetComponent<ui::Text>() : nullptr; }

// Falls back to the object that owns the panel component when no root is assigned.
GameObject* Root(QuestPanelUI& panel) { return panel.panelRoot.Get() ? panel.panelRoot.Get() : panel.Owner(); }

// Moves under the root keeping its place on screen, unless it is the root's child already.
void ToRoot(GameObject* go, GameObject* root) {
  // Apply gives its rectangles in the root's coordinates, so parts nested in other holders have to
  // hang directly under the root before they are placed. A direct child is left alone, which also
  // keeps its place among its siblings.
  if (!go || !root || go->parent() == root) return;
  if (auto* r = R(go)) r->SetParent(root, true);
}

// Horizontal span from the left edge to `right` before the right edge, `height` high,
// centred `y` above the row's middle.
void StretchRow(ui::RectTransform* r, float left, float right, float y, float height) {
  if (!r) return;
  r->anchorMin = {0, 0.5f};
  r->anchorMax = {1, 0.5f};
  r->pivot = {0.5f, 0.5f};
  // Offsets count from the anchors, here the row's left and right edges at mid height, so the
  // right inset is negated. With y 9 and height 22 the span runs from -2 to 20 around the middle.
  r->SetOffsetMin({left, y - height / 2});
  r->SetOffsetMax({-right, y + height / 2});
  r->gameObject().transform().localScale = {1, 1, 1};
}

// Builds one section bar, 24 high with its top at `y`, and puts a caption on it. An `existing`
// caption object is moved and restyled but keeps its text; without one a new text is made and
// registered.
void SubHeader(GameObject* root, SkinLabels& labels, float y, std::string_view key, std::string_view fallback,
               GameObject* existing) {
  ui::Image* bar = MarketSkin::MakeImage("SubHeader_" + std::string(key), R(root), SettingsPanelSkin::BarSprite());
  bar->type = ui::ImageType::Sliced;
  K::PlaceRect(R(bar->Owner()), -152, 472, y, y - 24);
  if (GameObject* detail = root->FindChild("QuestDetailBox")) {
    const auto& kids = root->children();
    // The bar goes right after the detail box, so it is drawn over the box but under the parts
    // that come later. The loop walks the live child list while moving the bar; the box keeps its
    // index because the bar lands behind it, so there is one match.
    for (size_t i = 0; i < kids.size(); ++i)
      if (kids[i] == detail) bar->Owner()->SetSiblingIndex(static_cast<int>(i) + 1);
  }
  ui::Text* label = TextOf(existing);
  if (label) {
    ToRoot(existing, root);
  } else {
    label = MarketSkin::MakeText("Label_" + std::string(key), R(root), labels.font, 14, QuestPanelSkin::HeadText,
                                 ui::TextAnchor::MiddleLeft);
    // Only a newly made caption is registered with the labels; a reused one is not, so its wording
    // stays with whoever set it.
    labels.Add(label, std::string(key), std::string(fallback));
  }
  K::StyleText(label, labels.font, 14, QuestPanelSkin::HeadText, ui::TextAnchor::MiddleLeft);
  K::PlaceRect(R(label->Owner()), -142, 462, y, y - 24);
  // Last in the order, so the caption is drawn over its bar.
  label->Owner()->SetAsLastSibling();
}

// Hides the plate's image by its alpha instead of switching the object off, which would hide its
// children too. Without the raycast flag the unseen plate takes no clicks.
void Transparent(GameObject* go) {
  auto* img = go ? go->GetComponent<ui::Image>() : nullptr;
  if (!img) return;
  img->color.a = 0;
  img->raycastTarget = false;
}

void Pill(ui::Button* b, engine::Vec2 position, engine::Vec2 size, float textSize, const SkinLabels& labels) {
  if (!b) return;
  K::Place(R(b->Owner()), position, size);
  K::PillLook(b, labels.font, textSize, 11);
}

// The selected row on the active-tab sprite; the others on the panel sprite in their state's colour.
void SetSelected(GameObject* row, bool selected, bool active) {
  // Both branches set sprite, type and colour, because the same row goes back and forth between
  // selected and unselected and must keep nothing of its former look.
  auto* img = row ? row->GetComponent<ui::Image>() : nullptr;
  if (!img) return;
  if (selected) {
    img->sprite = SettingsPanelSkin::TabActiveSprite();
    img->type = ui::ImageType::Simple;
    img->color = Color::White();
  } else {
    img->sprite = MarketSkin::Panel();
    img->type = ui::ImageType::Sliced;
    img->color = active ? QuestPanelSkin::ActiveRowColor : QuestPanelSkin::RowColor;
  }
}

int IndexOf(const GameObject* child) {
  if (!child || !child->parent()) return -1;
  const auto& kids = child->parent()->children();
  for (size_t i = 0; i < kids.size(); ++i)
    if (kids[i] == child) return static_cast<int>(i);
  return -1;
}

}  // namespace

SkinLabels& QuestPanelSkin::Labels(engine::World& world) { return world.Service<QuestSkinWorld>().labels; }

void QuestPanelSkin::RefreshLabels(engine::World& world) { Labels(world).Refresh(); }

void QuestPanelSkin::Apply(QuestPanelUI& panel) {
  GameObject* root = Root(panel);
  // The marker child makes a second call return at once; without it the boxes, ornaments and
  // section bars would be created again.
  if (!root || root->FindChild(SkinMark)) return;
  ui::CreateUiObject(root->world(), SkinMark, root)->SetActive(false);
  SkinLabels& labels = Labels(root->world());
  // Must come before the styling below, which passes this font to each text.
  labels.font = RankingPanelSkin::FontOf(root);
  labels.Prune();

  // Frame, ornaments, header line.
  if (auto* img = root->GetComponent<ui::Image>()) {
    img->sprite = SettingsPanelSkin::FrameSprite();
    img->type = ui::ImageType::Sliced;
    img->color = Color::White();
    img->preserveAspect = false;
  } else {
    K::Frame(root);
  }
  // The fixed indices 0 to 4 put the ornaments, the header line and the two boxes at the back, in
  // that order, so that the window's own parts are drawn over them.
  K::Ornament(root, "OrnamentLeft", {0, 1}, {64, -14})->Owner()->SetSiblingIndex(0);
  K::Ornament(root, "OrnamentRight", {1, 1}, {-64, -14})->Owner()->SetSiblingIndex(1);
  K::HeaderLine(root, 242)->Owner()->SetSiblingIndex(2);

  if (GameObject* title = root->FindChild("TitleBar")) {
    K::Place(R(title), {0, 270}, {400, 36});
    if (ui::Text* t = FirstText(title)) {
      K::StyleText(t, labels.font, 22, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
      t->fontStyle = ui::FontStyle::Bold;
      t->overflow = ui::TextOverflow::Overflow;
    }
  }
  if (ui::Button* close = panel.closeButton.Get()) {
    K::Anchor(R(close->Owner()), {1, 1}, {-14, -14}, {32, 32});
    K::StyleClose(close, labels.font);
  }

  ui::Image* listBox = K::Box(root, "QuestListBox", ListX0, ListX1, Top, Bottom, labels, "QUEST_SKIN_LIST", "Görevler");
  listBox->Owner()->SetSiblingIndex(3);
  K::Box(root, "QuestDetailBox", DetX0, DetX1, Top, DetBottom, labels, "QUEST_SKIN_DETAIL", "Görev Detayı")
      ->Owner()
      ->SetSiblingIndex(4);

  // When the window has a header of its own, it takes the place of the box's title. That title is
  // taken out of the labels and hidden, otherwise two captions would lie on each other.
  if (GameObject* header = root->FindInChildren("LeftHeader")) {
    if (GameObject* own = listBox->Owner()->FindChild("Header/Title")) {
      labels.Remove(TextOf(own));
      own->SetActive(false);
    }
    ToRoot(header, root);
    K::StyleText(FirstText(header), labels.font, 15, HeadText, ui::TextAnchor::MiddleCenter);
    K::PlaceRect(R(header), ListX0, ListX1, Top, Top - HeadH);
  }

  // The list's scroll view.
  if (ui::RectTransform* content = panel.questListContent.Get()) {
    ui::ScrollRect* scroll = nullptr;
    // Climbs from the content through its parents and stops at the nearest scroll view, or at the
    // top of the hierarchy if there is none.
    for (GameObject* at = &content->gameObject(); at && !scroll; at = at->parent()) scroll = at->GetComponent<ui::ScrollRect>();
    if (scroll) {
      ToRoot(scroll->Owner(), root);
      K::PlaceRect(R(scroll->Owner()), -476, -174, 196, -280);
      scroll->horizontal = false;
      scroll->vertical = true;
      scroll->movementType = ui::MovementType::Clamped;
      // The viewport gives up 14 units on one side. It is skipped when it is the scroll object
      // itself, since stretching would undo the rectangle just set.
      if (ui::RectTransform* vp = scroll->viewport.Get(); vp && vp != R(scroll->Owner())) {
        vp->Stretch(0, 0, 14, 0);
      }
      K::StyleScrollbar(scroll->verticalScrollbar.Get());
    }
    GameObject* c = &content->gameObject();
    auto* layout = c->GetComponent<ui::VerticalLayoutGroup>();
    if (!layout) layout = c->AddComponent<ui::VerticalLayoutGroup>();
    layout->childAlignment = ui::TextAnchor::UpperLeft;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    // The group sets the rows' width but not their height, so the height StyleListRow writes into
    // sizeDelta stays in force.
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    layout->spacing = 3;
    layout->padding = {2, 2, 2, 2};
  }

  if (ui::Text* name = panel.questNameText.Get()) {
    ToRoot(name->Owner(), root);
    K::StyleText(name, labels.font, 20, MarketSkin::GoldText, ui::TextAnchor::MiddleLeft);
    name->fontStyle = ui::FontStyle::Bold;
    // A long name shrinks from 20 down to 13 to fit the 34 units between 194 and 160.
    name->enableAutoSizing = true;
    name->fontSizeMin = 13;
    name->fontSizeMax = 20;
    name->enableWordWrapping = true;
    K::PlaceRect(R(name->Owner()), -146, 466, 194, 160);
  }
  if (ui::Text* desc = panel.questDescriptionText.Get()) {
    ToRoot(desc->Owner(), root);
    K::StyleText(desc, labels.font, 14, MarketSkin::TextColor, ui::TextAnchor::UpperLeft);
    desc->enableWordWrapping = true;
    desc->enableAutoSizing = true;
    desc->fontSizeMin = 11;
    desc->fontSizeMax = 14;
    K::PlaceRect(R(desc->Owner()), -146, 466, 156, 96);
  }

  // The detail icon and its frame: the window's own when it has them.
  GameObject* frame = root->FindInChildren("QuestDetailIconFrame");
  // The frame is dealt with before the icon, so when both are created or moved here the icon comes
  // later and is drawn on top.
  if (!frame) frame = ui::CreateUiObject(root->world(), "QuestDetailIconFrame", root);
  ToRoot(frame, root);
  auto* frameImg = frame->GetComponent<ui::Image>();
  if (!frameImg) frameImg = frame->AddComponent<ui::Image>();
  frameImg->sprite = MarketSkin::ImageFrame();
  frameImg->type = ui::ImageType::Sliced;
  frameImg->color = Color::White();
  frameImg->raycastTarget = false;
  // The frame is 90 by 90 and the icon below 76 by 76, which leaves a border of 7 on each side.
  K::PlaceRect(R(frame), -148, -58, 192, 102);
  // Frame and icon stay hidden until SetDetailIcon is given a sprite.
  frame->SetActive(false);
  GameObject* icon = root->FindInChildren("QuestDetailIcon");
  if (!icon) icon = ui::CreateUiObject(root->world(), "QuestDetailIcon", root);
  ToRoot(icon, root);
  auto* iconImg = icon->GetComponent<ui::Image>();
  if (!iconImg) iconImg = icon->AddComponent<ui::Image>();
  iconImg->preserveAspect = true;
  iconImg->raycastTarget = false;
  K::PlaceRect(R(icon), -141, -65, 185, 109);
  icon->SetActive(false);

  // Goals and rewards.
  SubHeader(root, labels, 88, "QUEST_SKIN_GOALS", "Hedefler", root->FindInChildren("GoalsLabel"));
  if (ui::RectTransform* goals = panel.goalsContent.Get()) {
    ToRoot(&goals->gameObject(), root);
    K::PlaceRect(goals, -146, 466, 58, -62);
    auto* layout = goals->GetComponent<ui::VerticalLayoutGroup>();
    if (!layout) layout = goals->Owner()->AddComponent<ui::VerticalLayoutGroup>();
    layout->childAlignment = ui::TextAnchor::UpperLeft;
    layout->childControlWidth = true;
    layout->childForceExpandWidth = true;
    layout->childControlHeight = false;
    layout->childForceExpandHeight = false;
    layout->spacing = 2;
    layout->padding = {4, 4, 0, 0};
  }
  // The window's own rewards caption is hidden, and the null passed below makes SubHeader create a
  // registered one, unlike the goals caption, which is reused if present. The bar covers -70 to
  // -94, and the content starts under it at -98.
  if (GameObject* own = root->FindInChildren("RewardsLabel")) own->SetActive(false);
  SubHeader(root, labels, -70, "QUEST_SKIN_REWARDS", "Ödüller", nullptr);
  if (ui::RectTransform* rewards = panel.rewardsContent.Get()) {
    ToRoot(&rewards->gameObject(), root);
    K::PlaceRect(rewards, -146, 466, -98, -228);
    auto* layout = rewards->GetComponent<ui::HorizontalLayoutGroup>();
    if (!layout) layout = rewards->Owner()->AddComponent<ui::HorizontalLayoutGroup>();
    layout->childAlignment = ui::TextAnchor::MiddleLeft;
    // Neither size is controlled by the group, so each reward keeps the width and height
    // StyleRewardRow gives it.
    layout->childControlWidth = layout->childControlHeight = false;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    layout->spacing = 12;
    layout->padding = {4, 4, 0, 0};
  }

  // Buttons.
  if (ui::Button* accept = panel.acceptButton.Get()) {
    // Has to run before the buttons move, because afterwards the parent is the root and the holder
    // can no longer be reached from here. Its layout group is switched off so it stops placing
    // children, and its image no longer catches clicks.
    if (GameObject* holder = accept->Owner()->parent(); holder && holder != root) {
      if (auto* h = holder->GetComponent<ui::HorizontalLayoutGroup>()) h->SetEnabled(false);
      if (auto* img = holder->GetComponent<ui::Image>()) img->raycastTarget = false;
    }
  }
  for (ui::Button* b : {panel.acceptButton.Get(), panel.abandonButton.Get(), panel.openTrackerButton.Get()})
    if (b) ToRoot(b->Owner(), root);
  // Both pills are 290 wide and sit 296 apart, which leaves a gap of 6.
  Pill(panel.acceptButton.Get(), {-15, -260}, {290, 34}, 16, labels);
  Pill(panel.abandonButton.Get(), {281, -260}, {290, 34}, 16, labels);
  // Comes after Pill, whose general look would otherwise replace this text colour.
  K::TextColour(panel.abandonButton.Get(), AbandonText);
  if (ui::Button* tracker = panel.openTrackerButton.Get()) {
    K::Place(R(tracker->Owner()), {462, -260}, {34, 34});
    if (auto* img = tracker->GetComponent<ui::Image>()) img->preserveAspect = true;
  }

  for (const char* plate : {"Body", "LeftPanel", "RightPanel"}) Transparent(root->FindInChildren(plate));
  labels.SubscribeOnce(root->world());
}

// Can be called again on the same row when its state changes: components, frame and chip are
// looked up first and created only if absent. The icon's sprite must be set before the call, since
// it decides between the layout with an icon and the one without.
void QuestPanelSkin::StyleListRow(GameObject* row, bool active, bool selected, bool levelTest) {
  if (!row) return;
  const SkinLabels& labels = Labels(row->world());
  if (auto* rt = R(row)) rt->sizeDelta.y = RowH;
  auto* element = row->GetComponent<ui::LayoutElement>();
  if (!element) element = row->AddComponent<ui::LayoutElement>();
  // The height is given both here and in sizeDelta, so the row measures the same whether a layout
  // group reads its element or its rectangle.
  element->preferredHeightValue = element->minHeightValue = RowH;
  auto* look = row->GetComponent<QuestRowLook>();
  if (!look) look = row->AddComponent<QuestRowLook>();
  // Kept on the row for MarkSelected, which has only the row to tell an active quest by.
  look->active = active;
  look->levelTest = levelTest;

  if (auto* img = row->GetComponent<ui::Image>()) {
    img->sprite = MarketSkin::Panel();
    img->type = ui::ImageType::Sliced;
    img->color = active ? ActiveRowColor : RowColor;
  }
  if (auto* b = row->GetComponent<ui::Button>()) K::SetTints(b, {1, 1.35f, 0.8f, 1, -1, 1.4f});

  GameObject* iconGo = row->FindChild("QuestIcon");
  auto* icon = iconGo ? iconGo->GetComponent<ui::Image>() : nullptr;
  const bool hasIcon = icon && icon->sprite;
  if (iconGo) iconGo->SetActive(hasIcon);
  GameObject* frameGo = row->FindChild("IconFrame");
  if (!frameGo) {
    ui::Image* f = MarketSkin::MakeImage("IconFrame", R(row), MarketSkin::ImageFrame());
    frameGo = f->Owner();
    // Taking the icon's index pushes the icon one place on, so the frame is drawn behind it.
    if (iconGo) frameGo->SetSiblingIndex(IndexOf(iconGo));
  }
  if (auto* f = frameGo->GetComponent<ui::Image>()) f->type = ui::ImageType::Sliced;
  K::Anchor(R(frameGo), {0, 0.5f}, {7, 0}, {46, 46});
  // With the pivot on the left middle, the frame runs from 7 to 53, and the text beside it starts
  // at 62.
  R(frameGo)->pivot = {0, 0.5f};
  frameGo->SetActive(hasIcon);
  if (hasIcon) {
    icon->preserveAspect = true;
    icon->color = Color::White();
    icon->raycastTarget = false;
    K::Anchor(R(iconGo), {0, 0.5f}, {12, 0}, {36, 36});
  }

  const float left = hasIcon ? 62 : 12;
  if (ui::Text* name = TextOf(row->FindChild("QuestName"))) {
    K::RowText(name, labels.font, 15, levelTest ? MarketSkin::GoldText : MarketSkin::TextColor, ui::TextAnchor::MiddleLeft);
    name->fontStyle = ui::FontStyle::Bold;
    // The 66 kept free on the right is the chip's width of 56 plus its inset of 10, so a name does
    // not run under the chip. The name covers -2 to 20 and the level line -21 to -3, so they do
    // not overlap.
    StretchRow(R(name->Owner()), left, 66, 9, 22);
  }
  if (ui::Text* level = TextOf(row->FindChild("LevelText"))) {
    K::RowText(level, labels.font, 12, MarketSkin::MutedColor, ui::TextAnchor::MiddleLeft);
    StretchRow(R(level->Owner()), left, 66, -12, 18);
  }
  ui::Text* chip = TextOf(row->FindChild("StatusChip"));
  if (!chip) chip = MarketSkin::MakeText("StatusChip", R(row), labels.font, 12, MarketSkin::GoldText, ui::TextAnchor::MiddleRight);
  chip->Owner()->SetActive(true);
  K::Anchor(R(chip->Owner()), {1, 0.5f}, {-10, 0}, {56, 20});
  // Active goes before level test: a running level test reads as active, though its name keeps the
  // gold colour. The wording is fetched here and not registered, so a change of language needs the
  // row styled again.
  if (active) {
    chip->text = K::L("QUEST_SKIN_ACTIVE", "Aktif");
    chip->color = MarketSkin::GoldText;
  } else if (levelTest) {
    chip->text = K::L("QUEST_SKIN_LEVEL_TEST", "Sınav");
    chip->color = LevelTestChip;
  } else {
    chip->text.clear();
  }
  // Comes last because a selected row replaces the sprite and colour set at the start.
  SetSelected(row, selected, active);
}

// Repaints each row by comparing its object name, so the names have to identify the quests; a name
// found on no row clears the selection.
void QuestPanelSkin::MarkSelected(ui::RectTransform* listContent, std::string_view rowName) {
  if (!listContent) return;
  for (GameObject* row : listContent->gameObject().children()) {
    // A row marked as destroyed can still be in the child list, so it is passed over.
    if (row->Destroyed()) continue;
    const auto* look = row->GetComponent<QuestRowLook>();
    // A row without a QuestRowLook is painted as inactive.
    SetSelected(row, row->name() == rowName, look && look->active);
  }
}

void QuestPanelSkin::SetDetailIcon(QuestPanelUI& panel, std::shared_ptr<render::Sprite> sprite) {
  GameObject* root = Root(panel);
  GameObject* icon = root ? root->FindInChildren("QuestDetailIcon") : nullptr;
  if (!icon) return;
  GameObject* frame = root->FindInChildren("QuestDetailIconFrame");
  // Read before the sprite is moved into the image, because the move leaves the pointer empty.
  const bool shown = sprite != nullptr;
  if (auto* img = icon->GetComponent<ui::Image>()) img->sprite = std::move(sprite);
  icon->SetActive(shown);
  if (frame) frame->SetActive(shown);
  // With an icon the text starts at -44, 14 past the frame's right edge at -58; without one it
  // takes the room back from -146. Only the left edge changes, so the heights must match those in
  // Apply.
  const float x0 = shown ? -44.0f : -146.0f;
  if (ui::Text* t = panel.questNameText.Get()) K::PlaceRect(R(t->Owner()), x0, 466, 194, 160);
  if (ui::Text* t = panel.questDescriptionText.Get()) K::PlaceRect(R(t->Owner()), x0, 466, 156, 96);
}

void QuestPanelSkin::StyleGoalRow(GameObject* row) {
  if (!row) return;
  if (auto* rt = R(row)) rt->sizeDelta.y = GoalRowHeight;
  ui::Text* t = FirstText(row);
  if (!t) return;
  const SkinLabels& labels = Labels(row->world());
  K::RowText(t, labels.font, 14, MarketSkin::TextColor, ui::TextAnchor::MiddleLeft);
  // The coloured bullet is markup, so rich text must be on, and for the same reason the quest's
  // text is escaped: a "<" in it must show as a character.
  t->richText = true;
  // The line is the quest's own text: escaped, then the bullet in front.
  const std::string& s = t->text;
  // Without this a second call would escape the first call's markup and show the tags as text.
  if (s.rfind("<color=", 0) == 0) return;  // styled already
  // Both marks are two characters with their space, hence substr(2): "- Open (1/3)" keeps "Open
  // (1/3)". `s` refers to the very text being assigned, which works because the new string is
  // complete before it replaces the old one.
  if (s.rfind("V ", 0) == 0) {
    t->color = DoneColor;
    t->text = "<color=#82D678>•</color>  " + ui::RichText::Escape(s.substr(2));
  } else if (s.rfind("- ", 0) == 0) {
    t->text = "<color=#8C877C>•</color>  " + ui::RichText::Escape(s.substr(2));
  } else {
    // A line without a known mark keeps all its text and gets the grey bullet.
    t->text = "<color=#8C877C>•</color>  " + ui::RichText::Escape(s);
  }
}

void QuestPanelSkin::StyleRewardRow(GameObject* row) {
  if (!row) return;
  if (auto* rt = R(row)) rt->sizeDelta = {RewardRowWidth, RewardRowHeight};
  GameObject* icon = row->FindChild("RewardIcon");
  // The frame doubles as the sign that the icon is placed already, so a later call leaves both as
  // they are.
  if (icon && !row->FindChild("RewardFrame")) {
    ui::Image* frame = MarketSkin::MakeImage("RewardFrame", R(row), MarketSkin::ImageFrame());
    frame->type = ui::ImageType::Sliced;
    K::Place(R(frame->Owner()), {0, 12}, {60, 60});
    // Placed at the icon's index, so the icon follows the frame and is drawn over it.
    frame->Owner()->SetSiblingIndex(IndexOf(icon));
    K::Place(R(icon), {0, 12}, {48, 48});
    if (auto* img = icon->GetComponent<ui::Image>()) img->preserveAspect = true;
  }
  ui::Text* t = TextOf(row->FindChild("RewardText"));
  // A row without a child of the expected name still gets its first text styled.
  if (!t) t = FirstText(row);
  if (!t) return;
  K::RowText(t, Labels(row->world()).font, 14, MarketSkin::GoldText, ui::TextAnchor::MiddleCenter);
  t->fontStyle = ui::FontStyle::Bold;
  K::Place(R(t->Owner()), {0, -30}, {72, 20});
}

}  // namespace tdw
