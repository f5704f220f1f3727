/*
 * Rebuilds the top bar as a strip of labelled tabs with a chat bubble, the currency block and the
 * ship's location in the middle. Ensure attaches the menu to the bar, counts it as active, builds
 * the fixed parts once and arranges the tabs. From then on LateUpdate arranges them again on a
 * timer or as soon as the bar's children change, and keeps the location and the bubble current.
 * The count in MenuState is what Active reports, and it keeps TopBarLayout from moving the same
 * buttons.
 */
#include "game/panels/hud/TopBarMenu.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/events/EventCalendarUI.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/TopCurrencyUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/player/MobileSession.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using render::Color;
using ui::RectTransform;

namespace {

// A count rather than a flag: when one of two strips is destroyed, the other still keeps Active
// true.
struct MenuState {
  int strips = 0;
};

// Both anchors lie on one point, so size is the element's real size and pos is measured from that
// point to the pivot.
void PlaceIn(RectTransform* rt, engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 pos, engine::Vec2 size) {
  rt->anchorMin = rt->anchorMax = anchor;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
}

ui::Text* InfoText(engine::World& w, const std::string& name, GameObject* parent, std::shared_ptr<const ui::Font> font,
                   ui::TextAnchor align) {
  auto* go = ui::CreateUiObject(w, name, parent);
  auto* t = go->AddComponent<ui::Text>();
  t->font = std::move(font);
  t->fontSize = 14;
  t->enableAutoSizing = false;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = Color::White();
  t->alignment = align;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Overflow;
  // The text takes no pointer events, so it does not block what lies beneath it.
  t->raycastTarget = false;
  return t;
}

}  // namespace

bool TopBarMenu::Active() {
  auto* w = engine::World::Current();
  return w && w->Service<MenuState>().strips > 0;
}

// Tabs have their full width unless the bar is narrower than all of them plus 500 units. Then they
// share what the logo and the centre block leave over, but never go below MinTabW. A bar width of
// zero, before layout has run, also gives the full width.
float TopBarMenu::TabWidth(float barWidth, int tabCount) {
  if (tabCount < 1) return TabW;
  if (barWidth > 0 && barWidth < static_cast<float>(tabCount) * TabW + 500)
    return std::max(MinTabW, (barWidth - LogoW - CenterW) / static_cast<float>(tabCount));
  return TabW;
}

// Draws an 8 pixel wide strip whose colours change only from row to row, with a black last column
// as the line between tabs. StyleTab shows it sliced, so one small picture serves every tab width.
std::shared_ptr<render::Sprite> TopBarMenu::MakeTabSprite() {
  return render::PixelSprite::Draw(
      8, static_cast<int>(TabH),
      [](int x, int y, int, int h) {
        if (x == 7) return Color::Black();
        // Row y counts from the bottom: y = 0 takes the last of the h entries and y = h - 1 the
        // first. TabRows therefore needs at least as many entries as the picture has rows.
        const auto& c = TabRows[static_cast<size_t>(h - 1 - y)];  // rows are listed from the top
        return Color::FromBytes(c[0], c[1], c[2]);
      },
      render::Border{0, 0, 1, 0});
}

void TopBarMenu::Ensure(TopPanelUI* top) {
  if (!top) return;
  GameObject* barObj = top->ButtonBar();
  auto* barRt = barObj ? RectTransform::Of(barObj) : nullptr;
  if (!barRt) return;
  auto* menu = barObj->GetComponent<TopBarMenu>();
  if (!menu) menu = barObj->AddComponent<TopBarMenu>();
  menu->top = top;
  menu->bar = barRt;
  // Ensure may be called repeatedly for the same bar, but each menu counts once. OnDestroy takes
  // back exactly that one.
  if (!menu->activeCounted_) {
    menu->activeCounted_ = true;
    ++menu->world().Service<MenuState>().strips;
  }
  menu->Build();
  menu->ArrangeTabs();
}

void TopBarMenu::OnDestroy() {
  if (activeCounted_) {
    --world().Service<MenuState>().strips;
    activeCounted_ = false;
  }
  // The language callback captures this object, so it has to be removed before the menu is gone.
  if (languageSub_)
    if (auto* lm = LocalizationManager::Instance()) lm->OnLanguageChanged.Unsubscribe(languageSub_);
  languageSub_ = 0;
}

void TopBarMenu::Build() {
  if (built) return;
  RectTransform* b = bar.Get();
  if (!b) return;
  // Set only once the bar is known, so a call without a bar can be repeated. After this the fixed
  // parts are never created a second time.
  built = true;
  engine::World& w = world();
  GameObject* barObj = &b->gameObject();

  if (auto* c = barObj->GetComponentInChildren<TopCurrencyUI>(true)) {
    currency = c;
    // The gold text's font is reused for the location text, the tab labels and the event calendar,
    // so it must be fetched before any of them is made.
    if (auto* gold = c->goldText.Get()) font = gold->font;
  }
  tabSprite = MakeTabSprite();
  b->sizeDelta.y = BarH;
  if (auto* img = barObj->GetComponent<ui::Image>()) {
    img->sprite = nullptr;
    img->color = BarColor;
  }
  if (GameObject* rope = barObj->FindChild("Rope")) rope->SetActive(false);

  chatPanel = ChatPanelUI::Find(w);
  bubbleActive = render::PixelSprite::LoadPicture("TopBarMenu/chat_bubble_active");
  bubblePassive = render::PixelSprite::LoadPicture("TopBarMenu/chat_bubble_passive");
  if (!barObj->FindChild("ChatBubble")) {
    auto* go = ui::CreateUiObject(w, "ChatBubble", barObj);
    PlaceIn(RectTransform::Of(go), {0, 0.5f}, {0, 0.5f}, {4, 0}, {32, 23});
    auto* img = go->AddComponent<ui::Image>();
    img->preserveAspect = true;
    auto* button = go->AddComponent<ui::Button>();
    button->targetGraphic = img;
    button->transition = ui::Transition::None;
    button->onClick.AddListener([this] {
      if (auto* chat = chatPanel.Get()) chat->Toggle();
      RefreshBubble();
    });
    bubble = img;
  } else {
    // A bubble already in the bar keeps its position and click handler; only its image is picked
    // up, so that RefreshBubble can switch the picture.
    bubble = barObj->FindChild("ChatBubble")->GetComponent<ui::Image>();
  }

  locationText = InfoText(w, "LocationText", barObj, font, ui::TextAnchor::MiddleCenter);
  PlaceIn(RectTransform::Of(locationText->Owner()), {0.5f, 0.5f}, {0.5f, 0.5f}, {44, 0}, {200, 23});

  LayoutCurrency();

  if (auto* c = barObj->GetComponentInParent<ui::Canvas>()) EventCalendarUI::Ensure(c->rootCanvas(), font);

  // A language change only makes the next arrangement due. LateUpdate then runs ArrangeTabs, and
  // StyleTab puts the new texts on the labels.
  if (auto* lm = LocalizationManager::Instance())
    languageSub_ = lm->OnLanguageChanged.Subscribe([this] { nextArrange = 0; });
  RefreshBubble();
}

// All x values count from the middle of the bar. The gold icon is centred at -154 and is 36 wide,
// so it ends at -136, and its text starts at -134. The pearl side is mirrored: the text ends at
// 197 and its 34 wide icon starts at 203.
void TopBarMenu::LayoutCurrency() {
  TopCurrencyUI* c = currency.Get();
  if (!c) return;
  if (auto* rt = RectTransform::Of(c->Owner())) PlaceIn(rt, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {CenterW, BarH});
  auto place = [](auto& handle, engine::Vec2 pivot, float x, engine::Vec2 size) {
    if (auto* e = handle.Get())
      if (auto* rt = RectTransform::Of(e->Owner())) PlaceIn(rt, {0.5f, 0.5f}, pivot, {x, 0}, size);
  };
  place(c->goldIcon, {0.5f, 0.5f}, -154, {36, 24});
  place(c->goldText, {0, 0.5f}, -134, {130, 23});
  place(c->pearlText, {1, 0.5f}, 197, {130, 23});
  place(c->pearlIcon, {0.5f, 0.5f}, 220, {34, 24});
  for (ui::Image* icon : {c->goldIcon.Get(), c->pearlIcon.Get()})
    if (icon) icon->preserveAspect = true;
  if (auto* t = c->goldText.Get()) t->alignment = ui::TextAnchor::MiddleLeft;
  if (auto* t = c->pearlText.Get()) t->alignment = ui::TextAnchor::MiddleRight;
  if (auto* i = c->coinIcon.Get()) i->Owner()->SetActive(false);
  if (auto* t = c->coinText.Get()) t->Owner()->SetActive(false);
}

// Runs for every tab on each arrangement, so the expensive parts are guarded: the picture and
// colours are set only when the sprite differs, and the label is created only when missing. A tab
// whose button is not in the bar is skipped.
void TopBarMenu::StyleTab(const TabEntry& tab, float w) {
  RectTransform* b = bar.Get();
  GameObject* go = b ? b->gameObject().FindChild(tab.button) : nullptr;
  if (!go) return;
  // Brings back a button that was made fully invisible through its group. Only an alpha of exactly
  // 0 counts, so a dimmed tab keeps its look and its blocked state.
  if (auto* group = go->GetComponent<ui::CanvasGroup>(); group && group->alpha == 0) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  go->transform().localScale = {1, 1, 1};
  if (auto* rt = RectTransform::Of(go)) rt->sizeDelta = {w, TabH};
  auto* img = go->GetComponent<ui::Image>();
  // Comparing with the shared sprite also catches a picture replaced by other code; the tab style
  // is then applied again on the next arrangement.
  if (img && img->sprite != tabSprite) {
    img->sprite = tabSprite;
    img->type = ui::ImageType::Sliced;
    img->preserveAspect = false;
    img->color = Color::White();
    if (auto* button = go->GetComponent<ui::Button>()) {
      button->colors.normalColor = {0.88f, 0.88f, 0.88f, 1};
      button->colors.highlightedColor = Color::White();
      button->colors.pressedColor = {0.62f, 0.62f, 0.62f, 1};
      button->colors.selectedColor = {0.88f, 0.88f, 0.88f, 1};
      button->colors.fadeDuration = 0.08f;
      button->transition = ui::Transition::ColorTint;
      button->targetGraphic = img;
    }
  }
  if (GameObject* icon = go->FindChild("Icon")) icon->SetActive(false);
  // A tab's label names it, so its tooltip goes; a dimmed tab keeps the tip that says what
  // it would open.
  if (auto* tip = go->GetComponent<ItemTooltipTrigger>()) {
    auto* button = go->GetComponent<ui::Button>();
    tip->SetEnabled(button && !button->interactable);
  }
  GameObject* labelObj = go->FindChild("Label");
  ui::Text* label = labelObj ? labelObj->GetComponent<ui::Text>() : nullptr;
  if (!label) {
    labelObj = ui::CreateUiObject(world(), "Label", go);
    RectTransform::Of(labelObj)->Stretch(3, 2, 4, 0);
    label = labelObj->AddComponent<ui::Text>();
    label->font = font;
    label->fontStyle = ui::FontStyle::Bold;
    label->alignment = ui::TextAnchor::MiddleCenter;
    label->enableWordWrapping = false;
    label->enableAutoSizing = true;
    label->fontSizeMin = 10;
    label->fontSizeMax = 14;
    label->fontSize = 14;
    label->characterSpacing = -1;
    label->color = TextColor;
    label->raycastTarget = false;
    label->outlineColor = Color::FromBytes(40, 30, 8);
    label->outlineWidth = 1.5f;  // about an eighth of the label's size
    labelObj->SetAsFirstSibling();
  }
  const std::string text = LocalizationManager::Text(tab.key, tab.fallback);
  // Written only when it differs, so an unchanged label is not assigned again on every pass.
  if (label->text != text) label->text = text;
}

void TopBarMenu::ArrangeTabs() {
  RectTransform* b = bar.Get();
  if (!b) return;
  // Moves the timer on first, so a pass caused by a changed button also puts off the next timed
  // one.
  nextArrange = world().time().unscaledTime + ArrangeSeconds;
  GameObject* barObj = &b->gameObject();
  for (std::string_view name : Hidden) {
    GameObject* go = barObj->FindChild(name);
    if (!go) continue;
    // These buttons stay active and are hidden by transparency, blocked input and zero scale. Code
    // that reads or sets their active state is therefore not disturbed.
    auto* group = go->GetComponent<ui::CanvasGroup>();
    if (!group) group = go->AddComponent<ui::CanvasGroup>();
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    go->transform().localScale = {0, 0, 0};
  }
  // The width is based on all listed tabs, including absent or inactive ones, so showing a button
  // shifts its neighbours without resizing them.
  const float w = TabWidth(b->size().x, static_cast<int>(Left.size() + Right.size()));
  float x = LogoW;
  for (const TabEntry& tab : Left) {
    StyleTab(tab, w);
    GameObject* go = barObj->FindChild(tab.button);
    if (!go || !go->activeSelf()) continue;
    PlaceIn(RectTransform::Of(go), {0, 1}, {0, 1}, {x, RowY}, {w, TabH});
    x += w;
  }
  // On a mobile platform the right group starts 40 units in from the bar's edge.
  x = MobileSession::StateOf(world()).mobilePlatform ? -40.0f : 0.0f;
  // Placed from the right edge inwards, so the list is walked backwards and still reads left to
  // right on screen. With tabs 100 wide, the last entry gets x = 0, the one before it -100, then
  // -200.
  for (auto it = Right.rbegin(); it != Right.rend(); ++it) {
    StyleTab(*it, w);
    GameObject* go = barObj->FindChild(it->button);
    if (!go || !go->activeSelf()) continue;
    PlaceIn(RectTransform::Of(go), {1, 1}, {1, 1}, {x, RowY}, {w, TabH});
    x -= w;
  }
  // After the loop x is the left edge of the right group. With two tabs of 100 it is -200, so the
  // admin button ends at -206.
  if (auto* t = top.Get(); t && t->adminButton.Get())
    PlaceIn(RectTransform::Of(t->adminButton->Owner()), {1, 0.5f}, {1, 0.5f}, {x - 6, 0}, {AdminSize, AdminSize});
  // Taken at the end, so that LateUpdate compares later frames with the state these positions were
  // made for.
  arrangedShape_ = BarShape();
}

// Folds the address and active flag of each direct child into one number. The result depends on
// order, so swapped buttons change it as well as added, removed, shown or hidden ones. Changes
// deeper down, such as a new label inside a tab, do not count and cause no new arrangement.
uint64_t TopBarMenu::BarShape() const {
  const RectTransform* b = bar.Get();
  if (!b) return 0;
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint64_t v) {
    h ^= v;
    h *= 1099511628211ull;
  };
  for (const GameObject* c : b->gameObject().children()) {
    mix(reinterpret_cast<uintptr_t>(c));
    mix(c->activeSelf() ? 1 : 2);
  }
  return h;
}

// Gives the map code and, with a local player, the grid cell of the ship: map 3, layer 2 and
// column 14 give "3/2 – 14" followed by the row. The player's own map code comes before the sea
// map's numbers. Without a sea map the text is empty.
std::string TopBarMenu::LocationOf(engine::World& world) {
  OnlineSeaMap* sea = OnlineSeaMap::Instance();
  if (!sea) return "";
  GameObject* local = nullptr;
  if (auto* lp = net::NetworkClient::For(world).localPlayer()) local = lp->Owner();
  auto* loc = local ? local->GetComponent<MapLocationOnline>() : nullptr;
  std::string text = loc ? loc->MapCode() : std::to_string(sea->mapNumber) + "/" + std::to_string(sea->mapLayer);
  if (local) {
    const engine::Vec3 p = local->transform().position();
    text += " \u2013 " + std::to_string(sea->GetColumnFromWorldX(p.x)) + " " + sea->GetRowFromWorldY(p.y);
  }
  return text;
}

void TopBarMenu::UpdateLocation() {
  nextLocation = world().time().unscaledTime + ArrangeSeconds;
  auto* t = locationText.Get();
  if (!t) return;
  const std::string text = LocationOf(world());
  // The shown text is compared too, so it is restored if other code has changed it.
  if (text != lastLocation || t->text != text) {
    lastLocation = text;
    t->text = text;
  }
}

void TopBarMenu::RefreshBubble() {
  auto* img = bubble.Get();
  if (!img) return;
  // The chat panel may appear after the strip was built, so it is searched for until found. Until
  // then the bubble shows the passive picture.
  if (!chatPanel.Get()) chatPanel = ChatPanelUI::Find(world());
  auto* chat = chatPanel.Get();
  const bool open = chat && chat->root.Get() && chat->root->activeInHierarchy();
  const auto& want = open ? bubbleActive : bubblePassive;
  if (img->sprite != want) img->sprite = want;
}

void TopBarMenu::LateUpdate() {
  // Without its top panel the strip stands still, but it stays counted as active until it is
  // destroyed.
  if (!top.Get()) return;
  const double now = world().time().unscaledTime;
  // A button added, removed, shown or hidden moves the tabs after it: in this frame, before
  // the pointer can reach a tab that is about to move.
  if (now >= nextArrange || BarShape() != arrangedShape_) ArrangeTabs();
  if (now >= nextLocation) UpdateLocation();
  // Checked every frame, because the chat can also be opened or closed by other means than the
  // bubble.
  RefreshBubble();
}

}  // namespace tdw
