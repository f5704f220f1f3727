// The skill tree window's layout in the client's game scene: a framed window with the point
// and crystal column on the left, four tabs and their pages on the right, one slot per skill
// of the table on the page of its tab. Made hidden; the panel wires it when it wakes.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/shell/LocalizedText.h"
#include "game/panels/skill_tree/SkillTreePanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerViewEvents.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;

// Positions are offsets from the parent's centre, so the window spans -480 to 480 across. The
// points column covers -470 to -250 and the pages, 700 wide around kPagesX, -240 to 460, which
// leaves a gap of 10 between them.
constexpr Vec2 kWindow{960, 600};
constexpr float kPagesX = 110;
// Shared by the tab row and the slot grid, so a tab stands above its slot column. The steps are
// about 175: tabs 165 wide leave a gap of about 10, slots 160 wide about 15.
constexpr float kColumns[] = {-262, -87, 87, 262};
constexpr Color kResetBack{0.12f, 0.07f, 0.035f, 1};

// Sliced drawing keeps the sprite's border at its own size while the middle stretches, so one
// frame sprite serves rectangles of different sizes.
ui::Image* Sliced(RectTransform* rt, std::shared_ptr<render::Sprite> sprite, Color color = Color::White()) {
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->type = ui::ImageType::Sliced;
  img->color = color;
  return img;
}

// A picture that only shows once a language picture is found for it.
ui::Image* LocPicture(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
  // The size is provisional, since SetLocSprite switches to the picture's native size and enables
  // the image when it finds one.
  auto* img = SocialUi::Rect(name, parent, pos, size)->gameObject().AddComponent<ui::Image>();
  // Decoration must not catch the pointer, or it would block what lies beneath it.
  img->raycastTarget = false;
  img->SetEnabled(false);
  return img;
}

// A button in the window's look with a label of its own, handed back.
ui::Button* Button(const ui::Text* style, GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, ui::Text** label,
                   float fontSize) {
  // Stays null if no label is made, which is why callers test their label before styling it.
  ui::Text* t = nullptr;
  ui::Button* b = SocialUi::MakeButton(style, parent, name, pos, size, SocialUi::RowColor, &t, nullptr);
  if (t) t->fontSize = fontSize;
  if (label) *label = t;
  return b;
}

// Builds one skill's box, 160 by 120, with the icon on top, the name below it and the level
// between the two buttons. The level text covers -35 to 35 and the buttons start 40 from the
// centre, so they do not overlap. Level text, tooltip content and button states are left for
// SkillSlotUI::Show.
SkillSlotUI* Slot(const ui::Text* style, GameObject* page, const SkillTreeDatabase::Skill& skill, Vec2 pos) {
  RectTransform* rt = SocialUi::Rect("Skill_" + skill.id, page, pos, {160, 120});
  Sliced(rt, SettingsPanelSkin::BarSprite());
  GameObject* go = &rt->gameObject();
  auto* slot = go->AddComponent<SkillSlotUI>();
  // Must be set before the panel wakes, because Awake copies the id into the button listeners.
  slot->skillId = skill.id;
  auto* icon = SocialUi::Rect("Icon", go, {0, 28}, {50, 50})->gameObject().AddComponent<ui::Image>();
  // Stands in until Show loads the skill's own picture, and remains if there is none.
  icon->sprite = SettingsPanelSkin::DiamondSprite();
  icon->preserveAspect = true;
  icon->raycastTarget = false;
  slot->icon = icon;
  ui::Text* name = SocialUi::Text(style, "Name", go, {0, -12}, {150, 20}, 13, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
  name->text = SkillTreeDatabase::NameOf(&skill);
  slot->nameText = name;
  // Long names shrink from 13 down to 9 to fit the width of 150.
  name->enableAutoSizing = true;
  name->fontSizeMin = 9;
  name->fontSizeMax = 13;
  slot->levelText = SocialUi::Text(style, "Level", go, {0, -40}, {70, 22}, 14, SocialUi::Cream, ui::TextAnchor::MiddleCenter);
  ui::Text* minus = nullptr;
  ui::Text* plus = nullptr;
  slot->minusButton = Button(style, go, "Minus", {-55, -40}, {30, 26}, &minus, 16);
  slot->plusButton = Button(style, go, "Plus", {55, -40}, {30, 26}, &plus, 16);
  if (minus) minus->text = "-";
  if (plus) plus->text = "+";
  slot->tooltip = go->AddComponent<ItemTooltipTrigger>();
  return slot;
}

}  // namespace

// Builds the whole window under an inactive root, hands the references to the panel, then
// activates the root so that Awake finds everything in place. A second call finds the existing
// panel and returns early.
void SkillTreePanelUI::InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  struct Listeners {
    ViewSubscription wallet;
  };
  // The subscription is kept with the world, not in a static, so each world has its own and the
  // check below prevents a second one.
  auto& l = world.Service<Listeners>();
  if (!l.wallet.Active())
    l.wallet = ViewEvent<LocalWalletStarted>::Subscribe(world, [](const LocalWalletStarted&) { EnsureOpenButton(); });
  // Comes after the subscription, so the top-bar button is still hooked up when the panel already
  // exists.
  if (Find(world)) return;
  SocialUi::Host host = SocialUi::FindHost(world);
  // Prefers the root canvas of the shared UI host, then takes any canvas in the world, inactive
  // ones included. With none, nothing is built.
  ui::Canvas* canvas = host.canvas ? host.canvas->rootCanvas() : nullptr;
  if (!canvas) canvas = world.FindObjectOfType<ui::Canvas>(true);
  if (!canvas) return;
  const ui::Text* style = host.style;
  const SkillTreeDatabase* db = SkillTreeDatabase::Load();

  GameObject* root = ui::CreateUiObject(world, "SkillTreePanelUI", canvas->Owner());
  RectTransform::Of(root)->Stretch();
  root->SetActive(false);  // wakes below, once its references are set

  RectTransform* win = SocialUi::Rect("SkillTreeWindow", root, {0, 0}, kWindow);
  Sliced(win, SettingsPanelSkin::FrameSprite());
  GameObject* w = &win->gameObject();
  // The window has its own active flag, separate from the root's: it stays hidden when the root is
  // switched on at the end, and it is the flag IsOpen reads.
  w->SetActive(false);

  // The header: banner, title picture and text, close button.
  std::vector<engine::Handle<ui::Image>> pathImages;
  ui::Image* banner = LocPicture(w, "Banner", {0, 268}, {600, 40});
  ui::Image* titleImage = LocPicture(w, "TitleImage", {kPagesX, 268}, {400, 40});
  ui::Text* title = SocialUi::Text(style, "Title", w, {kPagesX, 268}, {420, 34}, 22, SettingsPanelSkin::Gold,
                                   ui::TextAnchor::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  // Keeps its own text current, which is why ApplyLanguage does not set this title.
  LocalizedText::Keep(title, "SKILLTREE_TITLE", "Skill Tree");
  ui::Text* closeLabel = nullptr;
  ui::Button* close = SocialUi::MakeButton(style, w, "CloseButton", {448, 270}, {32, 32}, SocialUi::CloseColor, &closeLabel, nullptr);
  if (closeLabel) {
    closeLabel->text = "X";
    closeLabel->fontSize = 18;
  }

  // The left column: points, crystals and the buttons.
  RectTransform* column = SocialUi::Rect("Points", w, {-360, -20}, {220, 520});
  Sliced(column, MarketSkin::Panel());
  GameObject* c = &column->gameObject();
  ui::Image* investedHeader = LocPicture(c, "InvestedHeader", {0, 232}, {200, 30});
  LocalizedText::Keep(
      SocialUi::Text(style, "InvestedTitle", c, {0, 212}, {200, 24}, 15, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter),
      "SKILLTREE_INVESTED", "Invested points");
  ui::Text* invested = SocialUi::Text(style, "Invested", c, {0, 184}, {200, 30}, 20, SocialUi::Cream, ui::TextAnchor::MiddleCenter);
  invested->fontStyle = ui::FontStyle::Bold;
  ui::Text* pointsLabel = SocialUi::Text(style, "PointsLabel", c, {-30, 138}, {130, 24}, 14, SocialUi::Cream, ui::TextAnchor::MiddleLeft);
  ui::Text* pointsValue = SocialUi::Text(style, "PointsValue", c, {70, 138}, {70, 24}, 16, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleRight);
  ui::Text* crystalsLabel = SocialUi::Text(style, "CrystalsLabel", c, {-30, 108}, {130, 24}, 14, SocialUi::Cream, ui::TextAnchor::MiddleLeft);
  ui::Text* crystalsValue = SocialUi::Text(style, "CrystalsValue", c, {60, 108}, {90, 24}, 16, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleRight);
  ui::Text* buyTitle = nullptr;
  ui::Button* buy = Button(style, c, "GetSkillPointsButton", {0, 45}, {190, 48}, &buyTitle, 14);
  // The button holds two lines, so its title moves up to make room for the cost. In a height of 48
  // the title covers -2 to 20 and the cost -21 to -3.
  if (buyTitle) {
    auto* rt = RectTransform::Of(buyTitle->Owner());
    rt->anchoredPosition = {0, 9};
    rt->sizeDelta = {180, 22};
  }
  // A child of the button, so it moves with it.
  ui::Text* cost = SocialUi::Text(style, "Cost", buy->Owner(), {0, -12}, {180, 18}, 12, SocialUi::Cream, ui::TextAnchor::MiddleCenter);
  ui::Text* crystalsTitle = nullptr;
  ui::Button* getCrystals = Button(style, c, "GetCrystalsButton", {0, -15}, {190, 40}, &crystalsTitle, 14);
  ui::Text* resetLabel = nullptr;
  ui::Button* reset = Button(style, c, "ResetButton", {0, -92}, {200, 60}, &resetLabel, 12);
  // Darker than the other buttons: its resting text is a muted grey.
  if (auto* img = reset->Owner()->GetComponent<ui::Image>()) img->color = kResetBack;
  // The confirmation sentence is far longer than the resting text and needs several lines. The
  // text box stays 6 inside the button at the sides and 2 at top and bottom.
  if (resetLabel) {
    resetLabel->enableWordWrapping = true;
    RectTransform::Of(resetLabel->Owner())->sizeDelta = {188, 56};
  }
  ui::Text* saveLabel = nullptr;
  ui::Button* save = Button(style, c, "SaveButton", {0, -170}, {190, 44}, &saveLabel, 16);

  // The tabs and their pages.
  std::vector<SkillTreePanelUI::Tab> tabs;
  std::vector<engine::Handle<GameObject>> pages;
  std::vector<engine::Handle<SkillSlotUI>> slots;
  // kColumns is indexed by tab number, so the tab count must not exceed its four entries. Tabs and
  // pages are added in the same order because SelectTab matches them by index.
  for (int k = 0; k < kSkillTreeTabCount; ++k) {
    const auto tab = static_cast<SkillTreeTab>(k);
    RectTransform* t = SocialUi::Rect("Tab" + std::to_string(k), w, {kPagesX + kColumns[k], 222}, {165, 36});
    auto* back = Sliced(t, SettingsPanelSkin::TabSprite());
    auto* b = t->gameObject().AddComponent<ui::Button>();
    b->targetGraphic = back;
    // The plate that SelectTab tints to show the selection; the text above it keeps its colour. On
    // the first tab ApplyLanguage may replace the sprite with a language picture.
    auto* label = SocialUi::Rect("Label", &t->gameObject(), {0, 0}, {161, 32})->gameObject().AddComponent<ui::Image>();
    label->color = {1, 1, 1, 1};
    label->sprite = SettingsPanelSkin::TabSprite();
    label->type = ui::ImageType::Sliced;
    label->raycastTarget = false;
    ui::Text* tabName =
        SocialUi::Text(style, "Name", &t->gameObject(), {0, 0}, {155, 30}, 15, SocialUi::Cream, ui::TextAnchor::MiddleCenter);
    tabName->text = SkillTreeDatabase::TabName(tab);
    // A strip 3 high along the tab's lower edge, which SelectTab switches on for the selected tab
    // alone.
    RectTransform* glow = SocialUi::Rect("Glow", &t->gameObject(), {0, -19}, {150, 3});
    glow->gameObject().AddComponent<ui::Image>()->color = SettingsPanelSkin::Gold;
    glow->gameObject().GetComponent<ui::Image>()->raycastTarget = false;
    tabs.push_back({b, label, &glow->gameObject(), tabName});

    RectTransform* page = SocialUi::Rect("Page" + std::to_string(k), w, {kPagesX, -45}, {700, 430});
    // The first page gets no path picture, so the list is one shorter than the tabs: entry 0
    // belongs to page 1.
    if (k > 0) pathImages.emplace_back(LocPicture(&page->gameObject(), "Path", {0, 200}, {300, 28}));
    pages.emplace_back(&page->gameObject());
    int n = 0;
    // Without the table the tabs and pages are still made, just without slots.
    if (db)
      for (const SkillTreeDatabase::Skill& s : db->skills) {
        if (s.tab != tab) continue;
        // Fills two rows of four in table order, counting only this tab's skills. Index 5 gives
        // column 1 at x -87 and the lower row at y -80. There is room for eight: index 8 would get
        // the same place as index 4.
        const Vec2 at{kColumns[n % 4], n < 4 ? 105.0f : -80.0f};
        slots.emplace_back(Slot(style, &page->gameObject(), s, at));
        ++n;
      }
  }

  // The root is still inactive, so adding the component does not wake it yet. New references
  // belong between here and the activation.
  auto* panel = root->AddComponent<SkillTreePanelUI>();
  panel->window = w;
  panel->tabs = std::move(tabs);
  panel->pages = std::move(pages);
  panel->slots = std::move(slots);
  panel->investedText = invested;
  panel->skillPointsValueText = pointsValue;
  panel->crystalsValueText = crystalsValue;
  panel->getSkillPointsButton = buy;
  panel->getSkillPointsCostText = cost;
  panel->getCrystalsButton = getCrystals;
  panel->closeButton = close;
  panel->saveButton = save;
  panel->resetButton = reset;
  panel->titleImage = titleImage;
  panel->getSkillPointsTitle = buyTitle;
  panel->getCrystalsTitle = crystalsTitle;
  panel->skillPointsLabel = pointsLabel;
  panel->crystalsLabel = crystalsLabel;
  panel->resetText = resetLabel;
  panel->saveText = saveLabel;
  panel->bannerImage = banner;
  panel->investedHeaderImage = investedHeader;
  panel->pathImages = std::move(pathImages);
  // Added while the window is inactive, so the hook has its panel before it is first enabled.
  w->AddComponent<SkillTreeWindowHook>()->panel = panel;
  // Wakes the panel, which attaches its listeners and event subscriptions. The window remains
  // hidden, yet the panel already follows the server's state.
  root->SetActive(true);
}

}  // namespace tdw
