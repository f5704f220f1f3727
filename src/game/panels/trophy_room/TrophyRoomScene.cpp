// The trophy room's objects in the game scene: the window with its background picture, its
// header texts, one shelf per shelf of the trophy table with its slots, the list's scroll
// view and row template; the two dialogs and the information panel. All start hidden; the
// window's skin restyles them when it first wakes.
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/trophy_room/TrophyDialogsUI.h"
#include "game/panels/trophy_room/TrophyInfoPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "game/panels/trophy_room/TrophyRoomSkin.h"
#include "game/shell/LocalizedText.h"
#include "game/trophy_room/TrophyDatabase.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Dropdown.h"
#include "ui/Image.h"
#include "ui/LayoutElement.h"
#include "ui/LayoutGroup.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/ScrollRect.h"
#include "ui/Shadow.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

// Shared colours: the shelf plates, the slot cells, ordinary text, then titles, levels and prices.
constexpr Color kDark{0.07f, 0.06f, 0.05f, 0.96f};
constexpr Color kCell{0.12f, 0.1f, 0.08f, 1};
constexpr Color kCream{0.93f, 0.9f, 0.82f, 1};
constexpr Color kGold{0.87f, 0.75f, 0.44f, 1};

// Anchored and pivoted at the same point of its parent.
void PlaceAt(ui::RectTransform* r, Vec2 anchor, Vec2 pos, Vec2 size) {
  // The pivot is set after Place, so it ends up equal to the anchor whatever Place does to it.
  // Offsets then run from matching corners: anchor (1, 1) with position (-14, -14) puts the
  // object's top right corner 14 units inside its parent's.
  r->Place(anchor, pos, size);
  r->pivot = anchor;
}

GameObject* Box(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  PlaceAt(ui::RectTransform::Of(go), anchor, pos, size);
  return go;
}

// Pictures ignore the pointer unless asked otherwise. Windows, slots, rows and buttons pass true,
// because an object needs a graphic that takes raycasts to receive clicks, drops or hover.
ui::Image* Paint(GameObject* go, Color c, bool raycast = false) {
  auto* img = go->AddComponent<ui::Image>();
  img->color = c;
  img->raycastTarget = raycast;
  return img;
}

// Leaves position and size to the caller, which stretches or places the label afterwards. Rich
// text is on, so text that comes from data has to be escaped before it is set here. Labels don't
// take raycasts, so a click on a button's caption reaches the button.
ui::Text* Label(GameObject* parent, const std::string& name, float size, Color c, ui::TextAnchor align) {
  GameObject* go = ui::CreateUiObject(parent->world(), name, parent);
  auto* t = go->AddComponent<ui::Text>();
  t->fontSize = size;
  t->color = c;
  t->alignment = align;
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  t->raycastTarget = false;
  t->richText = true;
  return t;
}

void Localize(ui::Text* t, const std::string& key, const std::string& fallback) { LocalizedText::Keep(t, key, fallback); }

ui::Button* Button(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 pos, Vec2 size, Color c,
                   const std::string& key, const std::string& fallback) {
  GameObject* go = Box(parent, name, anchor, pos, size);
  auto* b = go->AddComponent<ui::Button>();
  b->targetGraphic = Paint(go, c, true);
  b->colors.disabledColor = {0.5f, 0.5f, 0.5f, 0.7f};
  ui::Text* t = Label(go, "Label", 15, kCream, ui::TextAnchor::MiddleCenter);
  ui::RectTransform::Of(t->Owner())->Stretch();
  // An empty key means a fixed caption, such as "+" or "X", that is used as it stands.
  if (!key.empty()) Localize(t, key, fallback);
  else t->text = fallback;
  return b;
}

// The room's picture: a night sea under a lantern-lit sky, with a ship's silhouette.
Color ArtPixel(int x, int y, int w, int h) {
  // Samples the middle of the pixel as fractions of the picture, so the drawing doesn't depend on
  // its resolution: at a width of 320, x = 0 gives 0.5 / 320, about 0.0016. The shapes are tested
  // in turn and the first match decides the colour.
  const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
  const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
  // The waterline swings between 0.36 and 0.40 of the height, in almost three waves across the
  // picture.
  const float horizon = 0.38f + 0.02f * std::sin(u * 18);
  if (v < horizon) {
    // Only the positive half of the sine counts, which leaves dark water between the streaks. The
    // factor (horizon - v) is 0 at the waterline, so the glitter grows stronger towards the bottom
    // edge.
    const float glint = std::max(0.0f, std::sin(u * 90 + v * 40)) * (horizon - v) * 0.6f;
    return {0.05f + glint * 0.4f, 0.12f + v * 0.25f + glint * 0.3f, 0.2f + v * 0.4f + glint * 0.2f, 1};
  }
  const float dx = u - 0.5f, dy = v - 0.78f;
  // The 4 under the root doubles sideways distances, so the disc reaches 0.07 up and down but
  // 0.035 to either side: about 17 and 11 pixels at 320 by 240.
  const float moon = std::sqrt(dx * dx * 4 + dy * dy);
  if (moon < 0.07f) return {0.98f, 0.9f, 0.7f, 1};
  // The sea has already returned, so v is at or above the waterline here. The hull's half width is
  // 0.22 at the water and shrinks to 0.13 at its top, 0.06 higher.
  const float hull = std::fabs(u - 0.5f) < 0.22f - (v - horizon) * 1.5f && v < horizon + 0.06f ? 1.0f : 0.0f;
  const float mast = std::fabs(u - 0.5f) < 0.008f && v < horizon + 0.4f ? 1.0f : 0.0f;
  // A sail that tapers upwards, centred a little left of the mast: its half width is 0.1 at the
  // foot and about 0.016 at the top, 0.28 higher.
  const bool sail = std::fabs(u - 0.47f) < 0.1f * (1 - (v - horizon - 0.1f) * 3) && v > horizon + 0.1f && v < horizon + 0.38f;
  if (hull > 0 || mast > 0 || sail) return {0.06f, 0.04f, 0.03f, 1};
  // The light around the moon fades to nothing at a distance of 0.3; at the disc's edge it is 0.23
  // * 1.4, about 0.32, and is added mostly to red, which warms the sky.
  const float glow = std::max(0.0f, 0.3f - moon) * 1.4f;
  return {0.22f + glow, 0.14f + v * 0.12f + glow * 0.8f, 0.1f + v * 0.25f + glow * 0.4f, 1};
}

// Builds one slot and fills its handles. It has to run while the room is still inactive, because
// the slot connects its activate button when it wakes.
TrophyShelfSlotUI* BuildSlot(GameObject* slots, int index, float height) {
  GameObject* go = ui::CreateUiObject(slots->world(), "Slot" + std::to_string(index), slots);
  PlaceAt(ui::RectTransform::Of(go), {0, 0.5f}, {0, 0}, {150, height});
  // PlaceAt left the pivot on the left edge; moving it to the centre makes the slot's position
  // mean its middle.
  ui::RectTransform::Of(go)->pivot = {0.5f, 0.5f};
  Paint(go, kCell, true);
  auto* slot = go->AddComponent<TrophyShelfSlotUI>();
  // The picture is square, with a margin of 3 above and below in low slots and a limit of 56: a
  // height of 84 gives 56, a height of 24 gives 18.
  const float side = std::min(height - 6, 56.0f);
  // With a centred pivot, 6 + side / 2 puts the left edge at 6 for any size. The empty mark and
  // the icon share this place, and the slot shows one or the other.
  slot->emptyVisual = Paint(Box(go, "Empty", {0, 0.5f}, {6 + side / 2, 0}, {side, side}), {1, 1, 1, 0.06f});
  ui::RectTransform::Of(slot->emptyVisual->Owner())->pivot = {0.5f, 0.5f};
  slot->icon = Paint(Box(go, "Icon", {0, 0.5f}, {6 + side / 2, 0}, {side, side}), Color::White());
  ui::RectTransform::Of(slot->icon->Owner())->pivot = {0.5f, 0.5f};
  slot->icon->Owner()->SetActive(false);
  ui::Text* name = Label(go, "Name", 12, kCream, ui::TextAnchor::MiddleLeft);
  ui::RectTransform::Of(name->Owner())->Stretch(8, 0, 64, 0);
  slot->nameText = name;
  ui::Text* level = Label(go, "Level", 13, kGold, ui::TextAnchor::MiddleRight);
  // The inset of 36 keeps the level clear of the activate button, which reaches 16 + 13 = 29 units
  // in from the right edge.
  ui::RectTransform::Of(level->Owner())->Stretch(0, 0, 36, 0);
  slot->levelText = level;
  // Made after the icon and the texts to draw over them, and before the activate button, which
  // therefore stays bright on a locked slot. It takes no raycasts, so the pointer still reaches
  // the slot.
  GameObject* locked = Box(go, "Locked", {0.5f, 0.5f}, {0, 0}, {150, height});
  Paint(locked, {0, 0, 0, 0.55f});
  ui::Text* lockText = Label(locked, "Text", 12, {0.75f, 0.72f, 0.66f, 1}, ui::TextAnchor::MiddleCenter);
  ui::RectTransform::Of(lockText->Owner())->Stretch(0, 0, 30, 0);
  Localize(lockText, "TROPHY_SLOT_LOCKED", "Kapalı");
  slot->lockedOverlay = locked;
  ui::Button* activate =
      Button(go, "Activate", {1, 0.5f}, {-16, 0}, {26, 26}, {0.22f, 0.36f, 0.15f, 1}, "", "+");
  ui::RectTransform::Of(activate->Owner())->pivot = {0.5f, 0.5f};
  slot->activateButton = activate;
  return slot;
}

// The skin's band gives the shelf's upper and lower edge, measured from the window's centre. A
// band from 100 down to -20 puts the shelf at y = 40 with a height of 120.
void BuildShelf(GameObject* root, const TrophyShelfDefinition& def, int index, int count) {
  const TrophyRoomSkin::Band band = TrophyRoomSkin::ShelfBand(index, count);
  GameObject* go = Box(root, "Shelf_" + def.shelfId, {0.5f, 0.5f}, {0, (band.top + band.bottom) / 2},
                       {TrophyRoomSkin::ShelfX1 - TrophyRoomSkin::ShelfX0, band.top - band.bottom});
  Paint(go, kDark, true);
  auto* outline = go->AddComponent<ui::Outline>();
  outline->effectColor = {0.6f, 0.45f, 0.22f, 0.75f};
  GameObject* slots = ui::CreateUiObject(root->world(), "Slots", go);
  ui::RectTransform::Of(slots)->Stretch();
  auto* shelf = go->AddComponent<TrophyShelfUI>();
  // Must be set before the shelf wakes, since its Awake passes this id on to the slots.
  shelf->shelfId = def.shelfId;
  shelf->titleText = Label(go, "Title", 15, kGold, ui::TextAnchor::MiddleLeft);
  // 36 units are kept for the title and the margins: a shelf 120 high gets slots of 84. A shelf 50
  // high would leave 14, so the minimum of 24 applies.
  const float slotHeight = std::max(band.top - band.bottom - 36, 24.0f);
  // At least one slot is made even for a shelf that counts none; the shelf's Refresh hides it
  // again. The order of this loop becomes the slot index sent in commands.
  for (int k = 0; k < std::max(def.SlotCount(), 1); ++k) shelf->slots.emplace_back(BuildSlot(slots, k, slotHeight));
}

// The child names "Icon", "Name", "Check" and "Info" are how TrophyListRowUI::Bind finds the
// parts, in the template and in its copies, so a rename has to be made in both places.
GameObject* BuildRowTemplate(GameObject* parent) {
  GameObject* row = ui::CreateUiObject(parent->world(), "TrophyRowTemplate", parent);
  ui::RectTransform::Of(row)->sizeDelta = {208, 52};
  Paint(row, {0.1f, 0.08f, 0.06f, 0.9f}, true);
  auto* le = row->AddComponent<ui::LayoutElement>();
  // The list's column takes row heights from here. Ten rows need 10 * 52 + 9 * 4 = 556 units, more
  // than the view's 450, and the list scrolls.
  le->preferredHeightValue = 52;
  le->minHeightValue = 52;
  GameObject* icon = Box(row, "Icon", {0, 0.5f}, {4, 0}, {42, 42});
  Paint(icon, Color::White());
  ui::Text* name = Label(row, "Name", 13, kCream, ui::TextAnchor::MiddleLeft);
  ui::RectTransform::Of(name->Owner())->Stretch(50, 2, 26, 2);
  // A long name or effect line shrinks to the row instead of losing its end.
  name->enableAutoSizing = true;
  name->enableWordWrapping = true;
  name->fontSizeMax = 13;
  name->fontSizeMin = 8;
  GameObject* check = Box(row, "Check", {1, 1}, {-6, -5}, {12, 12});
  Paint(check, {0.45f, 0.85f, 0.4f, 1});
  ui::Button* info = Button(row, "Info", {1, 0}, {-5, 5}, {20, 20}, {0.25f, 0.2f, 0.12f, 1}, "", "i");
  (void)info;
  // The template itself stays hidden; Clone switches on the copies.
  row->SetActive(false);
  return row;
}

void BuildRoom(GameObject* canvas, const TrophyDatabase* db) {
  engine::World& w = canvas->world();
  GameObject* holder = ui::CreateUiObject(w, "TrophyRoomPanel", canvas);
  ui::RectTransform::Of(holder)->Stretch();
  // Kept inactive while the parts are made, so the room's Awake waits for the last line of this
  // function. Woken earlier, it would find no shelves to collect, no close button to connect and
  // no window to hide.
  holder->SetActive(false);
  auto* room = holder->AddComponent<TrophyRoomPanelUI>();

  GameObject* root = Box(holder, "TrophyRoomWindow", {0.5f, 0.5f}, {0, 0}, {TrophyRoomSkin::W, TrophyRoomSkin::H});
  room->root = root;
  GameObject* bg = ui::CreateUiObject(w, "Background", root);
  ui::RectTransform::Of(bg)->Stretch();
  auto* bgImage = bg->AddComponent<ui::Image>();
  // ArtPixel is called for each of the 320 * 240 = 76,800 pixels, once, when the scene is set up.
  bgImage->sprite = render::PixelSprite::Draw(320, 240, ArtPixel);
  ui::Text* title = Label(root, "HeaderTitle", 22, kGold, ui::TextAnchor::MiddleCenter);
  Localize(title, "TROPHY_ROOM_TITLE", "Zafer Odası");
  ui::Text* hint = Label(root, "HeaderHint", 14, kCream, ui::TextAnchor::MiddleCenter);
  Localize(hint, "TROPHY_ROOM_HINT",
           "Açılmış bir hatırayı listeden bir yuvaya sürükle; sağ tık yuvadan çıkarır, tık seviyesini yükseltir.");

  // Without a trophy table the room gets no shelves. They are made here alone, so the table has to
  // be in the world before the room is installed.
  const int n = db ? static_cast<int>(db->allShelves.size()) : 0;
  for (int i = 0; i < n; ++i) BuildShelf(root, db->allShelves[static_cast<size_t>(i)], i, n);

  GameObject* view = Box(root, "TrophyListScroll", {0.5f, 0.5f}, {365, -55}, {222, 450});
  // Invisible, but it takes raycasts, so the wheel and dragging also work in the gaps between
  // rows.
  Paint(view, {0, 0, 0, 0}, true);
  auto* scroll = view->AddComponent<ui::ScrollRect>();
  GameObject* viewport = ui::CreateUiObject(w, "Viewport", view);
  ui::RectTransform::Of(viewport)->Stretch();
  viewport->AddComponent<ui::RectMask2D>();
  GameObject* content = ui::CreateUiObject(w, "Content", viewport);
  auto* crt = ui::RectTransform::Of(content);
  // Attached to the viewport's top edge with its pivot there, the content keeps its first row in
  // place and grows downwards as rows are added. Its width follows the viewport.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  auto* column = content->AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 4;
  column->childControlHeight = true;
  column->childControlWidth = true;
  // Rows keep their preferred height; with expansion on, a short list would be stretched to fill
  // the space.
  column->childForceExpandHeight = false;
  column->childForceExpandWidth = true;
  // Sets the content's height from its rows, which tells the scroll view how far it can move.
  content->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  GameObject* barGo = Box(view, "Scrollbar", {1, 0.5f}, {0, 0}, {12, 0});
  auto* brt = ui::RectTransform::Of(barGo);
  // Replaces the anchors from Box: the bar now spans the view's full height along the right edge,
  // and the 0 in its size means no difference from that height.
  brt->anchorMin = {1, 0};
  brt->anchorMax = {1, 1};
  brt->pivot = {1, 0.5f};
  brt->sizeDelta = {12, 0};
  Paint(barGo, {0.2f, 0.2f, 0.2f, 1}, true);
  auto* bar = barGo->AddComponent<ui::Scrollbar>();
  bar->direction = ui::SliderDirection::BottomToTop;
  GameObject* handle = ui::CreateUiObject(w, "Handle", barGo);
  ui::RectTransform::Of(handle)->Stretch();
  bar->targetGraphic = Paint(handle, Color::White(), true);
  bar->handleRect = ui::RectTransform::Of(handle);
  scroll->content = crt;
  scroll->viewport = ui::RectTransform::Of(viewport);
  scroll->verticalScrollbar = bar;
  scroll->scrollSensitivity = 25;
  room->trophyListContent = crt;
  // The template hangs under the holder and not in the list, so neither the column's layout nor
  // the clearing of old rows touches it.
  room->trophyListRowTemplate = TrophyListRowUI::Bind(BuildRowTemplate(holder));

  room->closeButton = Button(root, "CloseButton", {1, 1}, {-14, -14}, {32, 32}, {0.45f, 0.08f, 0.05f, 1}, "", "X");
  // Wakes the room, which then hides its window. The holder stays active from here on, and opening
  // or closing switches the window alone.
  holder->SetActive(true);
}

// The frame shared by both dialogs. Its background takes raycasts, so a click beside a button
// doesn't fall through to the room underneath.
GameObject* DialogWindow(GameObject* holder, const std::string& name, Vec2 size) {
  GameObject* win = Box(holder, name, {0.5f, 0.5f}, {0, 0}, size);
  auto* img = Paint(win, {0.09f, 0.07f, 0.05f, 0.98f}, true);
  (void)img;
  auto* o = win->AddComponent<ui::Outline>();
  o->effectColor = {0.75f, 0.6f, 0.3f, 0.9f};
  o->effectDistance = {2, -2};
  return win;
}

void BuildPurchaseDialog(GameObject* canvas) {
  engine::World& w = canvas->world();
  GameObject* holder = ui::CreateUiObject(w, "TrophyActivateShelfDialog", canvas);
  ui::RectTransform::Of(holder)->Stretch();
  // Inactive until the dialog's handles are filled, for the same reason as the room.
  holder->SetActive(false);
  auto* d = holder->AddComponent<TrophyActivateShelfDialogUI>();
  GameObject* win = DialogWindow(holder, "TrophySlotPurchaseWindow", {420, 260});
  d->root = win;
  ui::Text* title = Label(win, "ShelfName", 19, kGold, ui::TextAnchor::MiddleCenter);
  // Higher than one line of text, because the title may wrap.
  PlaceAt(ui::RectTransform::Of(title->Owner()), {0.5f, 1}, {0, -16}, {390, 64});
  title->enableWordWrapping = true;
  d->shelfNameText = title;
  // The names, keys, fallbacks and target handles below are matched by index, so a new price needs
  // an entry in all four and a higher loop limit.
  const char* names[] = {"Gold", "Pearl", "Coin"};
  const char* keys[] = {"TROPHY_PRICE_GOLD", "TROPHY_PRICE_PEARL", "TROPHY_PRICE_COIN"};
  const char* fallbacks[] = {"Altın", "İnci", "Jeton"};
  engine::Handle<ui::Text>* targets[] = {&d->goldPriceText, &d->pearlPriceText, &d->coinPriceText};
  for (int i = 0; i < 3; ++i) {
    // The rows start 96, 128 and 160 below the window's top. Each is 28 high, which leaves 4
    // between them, and the last ends at 188, above the buttons that begin at 208.
    GameObject* row = Box(win, std::string(names[i]) + "Row", {0.5f, 1}, {0, -96.0f - 32.0f * static_cast<float>(i)}, {300, 28});
    Paint(row, {0, 0, 0, 0.35f});
    ui::Text* label = Label(row, "Label", 15, kCream, ui::TextAnchor::MiddleLeft);
    ui::RectTransform::Of(label->Owner())->Stretch(10, 0, 150, 0);
    Localize(label, keys[i], fallbacks[i]);
    ui::Text* price = Label(row, "Price", 16, kGold, ui::TextAnchor::MiddleRight);
    ui::RectTransform::Of(price->Owner())->Stretch(120, 0, 10, 0);
    *targets[i] = price;
  }
  // Two buttons 140 wide, centred 80 to either side of the middle, leave a gap of 20 between them.
  d->buyButton = Button(win, "BuyButton", {0.5f, 0}, {-80, 18}, {140, 34}, {0.25f, 0.45f, 0.18f, 1}, "", "Satın Al");
  d->cancelButton = Button(win, "CancelButton", {0.5f, 0}, {80, 18}, {140, 34}, {0.35f, 0.15f, 0.1f, 1}, "", "İptal");
  d->closeButton = Button(win, "CloseButton", {1, 1}, {-8, -8}, {26, 26}, {0.45f, 0.08f, 0.05f, 1}, "", "X");
  holder->SetActive(true);
}

void BuildLevelUpDialog(GameObject* canvas) {
  engine::World& w = canvas->world();
  GameObject* holder = ui::CreateUiObject(w, "TrophyLevelUpDialog", canvas);
  ui::RectTransform::Of(holder)->Stretch();
  // The dialog's parts are connected before it wakes, as in the purchase dialog.
  holder->SetActive(false);
  auto* d = holder->AddComponent<TrophyLevelUpDialogUI>();
  GameObject* win = DialogWindow(holder, "TrophyLevelUpWindow", {460, 380});
  d->root = win;
  GameObject* icon = Box(win, "Icon", {0, 1}, {20, -16}, {56, 56});
  d->trophyIcon = Paint(icon, Color::White());
  ui::Text* name = Label(win, "TrophyName", 19, kGold, ui::TextAnchor::MiddleLeft);
  PlaceAt(ui::RectTransform::Of(name->Owner()), {0, 1}, {88, -16}, {330, 30});
  d->trophyNameText = name;
  GameObject* dd = Box(win, "LevelDropdown", {0, 1}, {88, -52}, {170, 28});
  auto* list = dd->AddComponent<ui::Dropdown>();
  list->targetGraphic = Paint(dd, {0.16f, 0.13f, 0.1f, 1}, true);
  ui::Text* caption = Label(dd, "Label", 14, kCream, ui::TextAnchor::MiddleLeft);
  ui::RectTransform::Of(caption->Owner())->Stretch(8, 0, 8, 0);
  list->captionText = caption;
  d->levelDropdown = list;
  ui::Text* priceLabel = Label(win, "PriceLabel", 14, kCream, ui::TextAnchor::MiddleRight);
  // Both price texts hang from the right edge: the amount covers 20 to 106 units from it and the
  // label 110 to 200, so they can't overlap.
  PlaceAt(ui::RectTransform::Of(priceLabel->Owner()), {1, 1}, {-110, -52}, {90, 28});
  Localize(priceLabel, "TROPHY_PRICE_PEARL", "İnci");
  ui::Text* price = Label(win, "PearlPrice", 16, kGold, ui::TextAnchor::MiddleRight);
  PlaceAt(ui::RectTransform::Of(price->Owner()), {1, 1}, {-20, -52}, {86, 28});
  d->pearlPriceText = price;
  // Doesn't scroll. Seven rows of 24 with gaps of 2 take 180 of the 210 units and fit with the
  // padding; eight would take 206 and no longer fit with it.
  GameObject* rows = Box(win, "Breakdown", {0.5f, 1}, {0, -96}, {420, 210});
  Paint(rows, {0, 0, 0, 0.3f});
  auto* column = rows->AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 2;
  column->padding = {8, 8, 6, 6};
  column->childControlHeight = true;
  column->childControlWidth = true;
  column->childForceExpandHeight = false;
  column->childForceExpandWidth = true;
  d->levelBreakdownContent = ui::RectTransform::Of(rows);
  // Kept outside the breakdown box, so the box's column lays out the copies and not the template.
  GameObject* templ = ui::CreateUiObject(w, "BreakdownRowTemplate", holder);
  templ->AddComponent<ui::LayoutElement>()->preferredHeightValue = 24;
  ui::Text* rowText = Label(templ, "Label", 14, kCream, ui::TextAnchor::MiddleLeft);
  ui::RectTransform::Of(rowText->Owner())->Stretch();
  auto* rowUi = templ->AddComponent<TrophyLevelBreakdownRowUI>();
  rowUi->label = rowText;
  templ->SetActive(false);
  d->breakdownRowTemplate = rowUi;
  d->upgradeButton = Button(win, "UpgradeButton", {0.5f, 0}, {0, 18}, {180, 36}, {0.25f, 0.45f, 0.18f, 1}, "", "Yükselt");
  d->closeButton = Button(win, "CloseButton", {1, 1}, {-8, -8}, {26, 26}, {0.45f, 0.08f, 0.05f, 1}, "", "X");
  holder->SetActive(true);
}

// Unlike the room and the dialogs, the panel has no separate holder: its component sits on the
// visible object itself, which is inactive while its handles are being filled.
void BuildInfoPanel(GameObject* canvas) {
  engine::World& w = canvas->world();
  GameObject* go = ui::CreateUiObject(w, "TrophyInfoPanel", canvas);
  PlaceAt(ui::RectTransform::Of(go), {0.5f, 0.5f}, {0, 0}, {300, 250});
  go->SetActive(false);
  // Nothing in this panel takes raycasts. It moves with the pointer, and if it caught the pointer,
  // the row below would report an exit and hide it again.
  Paint(go, {0.05f, 0.045f, 0.04f, 0.96f});
  auto* o = go->AddComponent<ui::Outline>();
  o->effectColor = {0.75f, 0.6f, 0.3f, 0.9f};
  auto* p = go->AddComponent<TrophyInfoPanelUI>();
  p->canvasGroup = go->AddComponent<ui::CanvasGroup>();
  ui::Text* title = Label(go, "Title", 16, kGold, ui::TextAnchor::MiddleLeft);
  PlaceAt(ui::RectTransform::Of(title->Owner()), {0, 1}, {12, -8}, {276, 24});
  title->fontStyle = ui::FontStyle::Bold;
  p->titleText = title;
  GameObject* bar = Box(go, "ProgressBar", {0, 1}, {12, -38}, {210, 12});
  Paint(bar, {0, 0, 0, 0.7f});
  GameObject* fill = ui::CreateUiObject(w, "Fill", bar);
  ui::RectTransform::Of(fill)->Stretch();
  auto* fillImg = Paint(fill, {0.85f, 0.65f, 0.25f, 1});
  // A plain white picture lets the image's own colour show unchanged, and the horizontal fill cuts
  // it to the progress.
  fillImg->sprite = render::PixelSprite::Draw(4, 4, [](int, int, int, int) { return Color::White(); });
  fillImg->type = ui::ImageType::Filled;
  fillImg->fillMethod = ui::FillMethod::Horizontal;
  p->progressBarFill = fillImg;
  ui::Text* progress = Label(go, "Progress", 13, kCream, ui::TextAnchor::MiddleRight);
  PlaceAt(ui::RectTransform::Of(progress->Owner()), {1, 1}, {-12, -34}, {64, 20});
  p->progressText = progress;
  ui::Text* desc = Label(go, "Description", 13, kCream, ui::TextAnchor::UpperLeft);
  desc->enableWordWrapping = true;
  // Lets a long description run on past its 64 units of height instead of ending in dots as other
  // labels do.
  desc->overflow = ui::TextOverflow::Overflow;
  PlaceAt(ui::RectTransform::Of(desc->Owner()), {0, 1}, {12, -58}, {276, 64});
  p->descriptionText = desc;
  // Room for three requirement rows: 3 * 34 + 2 * 2 = 106 of the 112 units. The box ends 10 above
  // the panel's lower edge.
  GameObject* reqs = Box(go, "Requirements", {0, 1}, {12, -128}, {276, 112});
  auto* column = reqs->AddComponent<ui::VerticalLayoutGroup>();
  column->spacing = 2;
  column->childControlHeight = true;
  column->childControlWidth = true;
  column->childForceExpandHeight = false;
  column->childForceExpandWidth = true;
  p->requirementListContent = ui::RectTransform::Of(reqs);
  GameObject* templ = ui::CreateUiObject(w, "RequirementRowTemplate", go);
  templ->AddComponent<ui::LayoutElement>()->preferredHeightValue = 34;
  ui::Text* label = Label(templ, "Label", 12, kCream, ui::TextAnchor::UpperLeft);
  // The 14 keeps the label and the count above the row's bar, which takes up 2 to 10 units from
  // the bottom.
  ui::RectTransform::Of(label->Owner())->Stretch(0, 14, 70, 0);
  ui::Text* count = Label(templ, "Count", 12, kGold, ui::TextAnchor::UpperRight);
  ui::RectTransform::Of(count->Owner())->Stretch(200, 14, 0, 0);
  GameObject* rbar = Box(templ, "Bar", {0, 0}, {0, 2}, {276, 8});
  Paint(rbar, {0, 0, 0, 0.7f});
  GameObject* rfill = ui::CreateUiObject(w, "Fill", rbar);
  ui::RectTransform::Of(rfill)->Stretch();
  auto* rfillImg = Paint(rfill, {0.55f, 0.8f, 0.45f, 1});
  // The same picture serves both kinds of bar; their colours come from the images.
  rfillImg->sprite = fillImg->sprite;
  rfillImg->type = ui::ImageType::Filled;
  rfillImg->fillMethod = ui::FillMethod::Horizontal;
  auto* rowUi = templ->AddComponent<TrophyRequirementRowUI>();
  rowUi->label = label;
  rowUi->countText = count;
  rowUi->barFill = rfillImg;
  templ->SetActive(false);
  p->requirementRowTemplate = rowUi;
  go->SetActive(true);
}

}  // namespace

void TrophyRoomPanelUI::InstallClientScene(engine::World& world) {
  // Makes a repeated call harmless: Find also sees an inactive room, so a second set is not built.
  if (Find(world)) return;
  TopPanelUI* top = TopPanelUI::Find(world);
  // The top bar's outermost canvas is preferred, and any other canvas serves when there is no top
  // bar. With no canvas at all nothing is built, and a later call can try again.
  GameObject* canvas = top ? ui::OutermostCanvasObject(top->Owner()) : nullptr;
  if (!canvas)
    if (auto* c = world.FindObjectOfType<ui::Canvas>(true)) canvas = c->Owner();
  if (!canvas) return;
  const TrophyDatabase* db = world.GetSingleton<TrophyDatabase>();
  // Later siblings draw on top, so the dialogs cover the room and the information panel covers
  // them all.
  BuildRoom(canvas, db);
  BuildPurchaseDialog(canvas);
  BuildLevelUpDialog(canvas);
  BuildInfoPanel(canvas);
  // The top bar gets the holder, which stays active and carries the room's component, not the
  // window that is switched on and off.
  if (top)
    if (auto* room = Find(world)) top->trophyPanel = room->Owner();
}

}  // namespace tdw
