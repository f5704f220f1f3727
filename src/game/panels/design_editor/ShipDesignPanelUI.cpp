/*
 * Builds and drives the window in which the player moves features between the target design's
 * slots and a stash of removed ones. Refresh gathers the local player's data into a ViewData and
 * Render draws the whole window from it, so selecting a design, a feature change or a result
 * message all end in the same redraw. A drop runs from the drag source through the zone to
 * Dropped, which asks JudgeDesignDrop and then either shows a refusal or opens the confirm box.
 * The stored command is sent only on Yes, and its outcome comes back as an event. A separate head
 * button follows a spot in the haven and toggles the window.
 */
#include "game/panels/design_editor/ShipDesignPanelUI.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/GameObject.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/design_editor/DesignSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/AudioManager.h"
#include "render/Camera.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/RectTransformUtility.h"
#include "ui/ScrollRect.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
namespace SDF = ShipDesignFeatures;

constexpr Color kFilledText = Color::FromBytes(240, 226, 190, 255);
constexpr Color kBlockedReason{1, 0.6f, 0.5f, 1};
constexpr Color kFreeReason{0.6f, 0.9f, 0.5f, 1};
constexpr Color kYesColor{0.55f, 1, 0.5f, 1};
constexpr Color kNoColor{1, 0.5f, 0.45f, 1};

std::string L(std::string_view key, std::string_view fallback) { return SDF::L(key, fallback); }

// Formats the localized pattern and, when that cannot be formatted with these arguments, the
// built-in fallback pattern; if both fail the fallback is returned with its placeholders unfilled,
// so a bad translation never empties a label. The span only views the caller's list, so the
// formatting has to finish inside this call.
std::string Fill(const std::string& pattern, std::string_view fallback, std::initializer_list<util::FormatArg> list) {
  const std::span<const util::FormatArg> args(list.begin(), list.size());
  if (auto r = util::TryFormat(pattern, args)) return *r;
  if (auto r = util::TryFormat(fallback, args)) return *r;
  return std::string(fallback);
}

// The prices as the texts write them.
std::string Price(int64_t v) { return MarketSkin::Full(v); }

// The Turkish fallback of every status key; any key not known reads as a vanished feature.
std::string_view StatusFallback(std::string_view key) {
  struct Row {
    std::string_view key, text;
  };
  static constexpr Row rows[] = {
      {"DESIGN_REMOVED", "Özellik söküldü ve depoya kondu."},
      {"DESIGN_INSTALLED", "Özellik gemiye takıldı."},
      {"DESIGN_DUPLICATE", "Bu gemide bu özellik zaten var — aynı özellik iki kez eklenemez."},
      {"DESIGN_FULL", "Bu gemi dolu (en fazla 5 özellik)."},
      {"DESIGN_NO_PEARL", "Yeterli incin yok."},
      {"DESIGN_STASH_FULL", "Depo dolu — önce bir özelliği bir gemiye tak."},
      {"DESIGN_NOT_OWNED", "Bu tasarıma sahip değilsin."},
      {"DESIGN_SLOW_DOWN", "Biraz bekle."},
      {"DESIGN_NOT_READY", "Gemi verisi henüz yüklenmedi."},
      {"DESIGN_ONLY_IN_HAVEN", "Özellikler sadece Güvenli Liman'da taşınabilir."},
  };
  for (const Row& r : rows)
    if (r.key == key) return r.text;
  return "Bu özellik artık yok — liste yenilendi.";
}

// Distance from p to the segment a-b.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab{b.x - a.x, b.y - a.y}, ap{p.x - a.x, p.y - a.y};
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  // t is how far along a-b the nearest point lies, clamped so that points beyond an end measure to
  // that end; a segment of zero length gives t = 0, which is the distance to a. For a = (0,0), b =
  // (10,0), p = (13,4), t falls from 1.3 to 1 and the result is sqrt(9 + 16) = 5.
  const float t = len2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
  const float dx = ap.x - ab.x * t, dy = ap.y - ab.y * t;
  return std::sqrt(dx * dx + dy * dy);
}

// Draws the mark in pure white with only the alpha varying, at 64 x 64 because the end points in
// MarkAlpha are given in that pixel space.
std::shared_ptr<render::Sprite> DrawMark(ShipDesignPanelUI::Mark mark) {
  return render::PixelSprite::Draw(64, 64, [mark](int x, int y, int, int) {
    return Color{1, 1, 1, static_cast<float>(ShipDesignPanelUI::MarkAlpha(mark, x, y)) / 255.0f};
  });
}

struct Marks {
  std::shared_ptr<render::Sprite> check, cross;
};
// Both marks are drawn together on the first call and shared from then on, so every later caller
// gets the same two sprites.
const Marks& MarkSprites() {
  static const Marks marks{DrawMark(ShipDesignPanelUI::Mark::Tick), DrawMark(ShipDesignPanelUI::Mark::Cross)};
  return marks;
}

// Hides and detaches the object before destroying it, so that a discarded row is out of its list
// at once, whenever the destruction itself is carried out. Null is ignored, which lets Render pass
// handles whose object is already gone.
void Discard(GameObject* go) {
  if (!go) return;
  go->SetActive(false);
  go->SetParent(nullptr, false);
  go->world().Destroy(go);
}

// The camera a canvas is seen through; none for a screen overlay.
render::Camera* CanvasCamera(GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  // Render mode and camera are read from the root canvas when there is one, since a nested canvas
  // is drawn through its root. The null result is passed on to ScreenPointToLocalPointInRectangle,
  // which takes no camera for an overlay canvas.
  if (c) c = c->rootCanvas() ? c->rootCanvas() : c;
  if (!c || c->renderMode == ui::RenderMode::ScreenSpaceOverlay) return nullptr;
  return c->worldCamera.Get();
}

// Screen pixels per canvas unit, taken from the root canvas; 1 without a canvas, so that callers
// can divide by it.
float CanvasScale(GameObject* go) {
  ui::Canvas* c = go ? go->GetComponentInParent<ui::Canvas>() : nullptr;
  if (c && c->rootCanvas()) c = c->rootCanvas();
  return c ? c->scaleFactor() : 1.0f;
}

// A scroll list on the panel: a masked viewport that takes the pointer and a content rect of
// the given width pinned to its top.
RectTransform* ScrollList(RectTransform* panel, Vec2 pos, Vec2 size, float contentWidth) {
  RectTransform* viewport = SocialUi::Rect("Viewport", &panel->gameObject(), pos, size);
  viewport->gameObject().AddComponent<ui::RectMask2D>();
  // The image is almost invisible and is there so that the pointer hits the viewport also between
  // and below the rows.
  viewport->gameObject().AddComponent<ui::Image>()->color = {0, 0, 0, 0.01f};
  RectTransform* content = SocialUi::Rect("Content", &viewport->gameObject(), {0, 0}, {contentWidth, 10});
  // Anchors and pivot sit at the top centre, so when Render changes the content's height it grows
  // downward and the rows, which hang from the top edge, keep their places.
  content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1};
  auto* scroll = panel->gameObject().AddComponent<ui::ScrollRect>();
  scroll->content = content;
  scroll->viewport = viewport;
  scroll->horizontal = false;
  scroll->vertical = true;
  scroll->movementType = ui::MovementType::Clamped;
  scroll->scrollSensitivity = 30;
  return content;
}

// Makes a rect anchored to the top centre of the content; y is therefore zero at the top edge and
// negative further down.
RectTransform* TopRow(RectTransform* content, const std::string& name, float y, Vec2 size) {
  RectTransform* rt = SocialUi::Rect(name, &content->gameObject(), {0, y}, size);
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  return rt;
}

}  // namespace

// ---- pure rules ----

DesignDropVerdict JudgeDesignDrop(DesignDragSource::Kind source, int32_t sourceIndex, DesignDragSource::Kind zoneAccepts,
                                  const SDF::Feature& feature, const SDF::FeatureList& targetFeatures, size_t stashCount,
                                  int64_t pearls) {
  using A = DesignDropVerdict::Action;
  // A source dropped on a zone for the other kind is no move at all and yields the default
  // verdict, which Dropped treats without a message.
  if (source != zoneAccepts) return {};
  if (source == DesignDragSource::Kind::Stash) {
    // The order of the tests decides which message the player sees: a duplicate is reported before
    // a full ship, and both before missing pearls. Render explains the stash rows in the same
    // order, so the two must be changed together.
    if (SDF::Has(targetFeatures, feature.type)) return {A::Refuse, "DESIGN_DUPLICATE"};
    // Greater than MaxSlots - 1 means that MaxSlots features or more are already fitted; the stash
    // limit below is written the same way.
    if (targetFeatures.size() > static_cast<size_t>(SDF::MaxSlots - 1)) return {A::Refuse, "DESIGN_FULL"};
    if (pearls < SDF::InstallCostPearl) return {A::Refuse, "DESIGN_NO_PEARL"};
    return {A::ConfirmInstall, ""};
  }
  // For a slot the index is the feature's type number, not its place in the ring, and only its
  // sign counts here. The test is needed although BeginDrag turns empty slots away, because a zone
  // finds its source through the pointer event and not through the panel's drag state.
  if (sourceIndex < 0) return {};  // an empty slot carries nothing
  if (stashCount > static_cast<size_t>(SDF::MaxStash - 1)) return {A::Refuse, "DESIGN_STASH_FULL"};
  if (pearls < SDF::RemoveCostPearl) return {A::Refuse, "DESIGN_NO_PEARL"};
  return {A::ConfirmRemove, ""};
}

// The alpha of one pixel, from the distance of its centre to the nearer of the mark's two strokes.
// The value is 6 - d clamped to 0..1, so a stroke is solid up to 5 pixels from its line and gone
// from 6 on. At d = 5.5 it is 0.5, which is stored as 127.
uint8_t ShipDesignPanelUI::MarkAlpha(Mark mark, int x, int y) {
  const Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
  float d = 0;
  if (mark == Mark::Tick)
    d = std::min(SegmentDistance(p, {10, 32}, {26, 15}), SegmentDistance(p, {26, 15}, {54, 50}));
  else
    d = std::min(SegmentDistance(p, {14, 14}, {50, 50}), SegmentDistance(p, {14, 50}, {50, 14}));
  return static_cast<uint8_t>(render::PixelSprite::Clamp01(5.5f - d + 0.5f) * 255);
}

std::shared_ptr<render::Sprite> ShipDesignPanelUI::CheckSprite() { return MarkSprites().check; }
std::shared_ptr<render::Sprite> ShipDesignPanelUI::CrossSprite() { return MarkSprites().cross; }

// Null for a design that is not in the view data; a stored definition may be null as well, so
// callers test the result once for both cases.
const ShipSkinDefinition* ShipDesignPanelUI::ViewData::GetSkin(int32_t id) const {
  auto it = defs.find(id);
  return it == defs.end() ? nullptr : it->second;
}

// An unknown design reads as one without features, and the list is returned by value, so callers
// may keep it after the view data is gone.
SDF::FeatureList ShipDesignPanelUI::ViewData::GetFeatures(int32_t id) const {
  auto it = features.find(id);
  return it == features.end() ? SDF::FeatureList{} : it->second;
}

// ---- drag sources and drop zones ----

void DesignDragSource::OnBeginDrag(ui::PointerEventData& e) {
  if (auto* p = panel.Get()) p->BeginDrag(this, e);
}
void DesignDragSource::OnDrag(ui::PointerEventData& e) {
  if (auto* p = panel.Get()) p->Drag(e);
}
void DesignDragSource::OnEndDrag(ui::PointerEventData&) {
  if (auto* p = panel.Get()) p->EndDrag();
}

// Looks the source up on the object that the event system reports as dragged. Objects without a
// DesignDragSource and sources of the other kind are ignored here, before the panel is asked.
void DesignDropZone::OnDrop(ui::PointerEventData& e) {
  GameObject* dragged = e.pointerDrag.Get();
  auto* source = dragged ? dragged->GetComponent<DesignDragSource>() : nullptr;
  if (!source || source->kind != accepts) return;
  if (auto* p = panel.Get()) p->Dropped(source, this);
}

// ---- creation ----

void ShipDesignPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  // Does nothing without a world or once a panel exists, so it can be called repeatedly. When the
  // host canvas is not there yet it also returns without creating anything, and a later call can
  // try again.
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  if (GameObject* go = SocialUi::FullScreenHost(host.canvas, "ShipDesignPanelUI")) {
    auto* panel = go->AddComponent<ShipDesignPanelUI>();
    // The style must be set before Build, because every label and button made there is created
    // from it.
    panel->style = host.style;
    panel->Build();
  }
}

// Registers the panel as the world's singleton and subscribes to its two events. A feature change
// redraws only an open window, since opening refreshes anyway, while a move result always goes to
// ShowStatus.
void ShipDesignPanelUI::Awake() {
  world().SetSingleton<ShipDesignPanelUI>(this);
  features_ = ViewEvent<DesignFeaturesChanged>::Subscribe(world(), [this](const DesignFeaturesChanged&) {
    if (IsOpen()) Refresh();
  });
  result_ = ViewEvent<DesignMoveResult>::Subscribe(world(), [this](const DesignMoveResult& r) { ShowStatus(r.key, r.success); });
}

void ShipDesignPanelUI::OnDestroy() {
  features_.Reset();
  result_.Reset();
  // The head layer is a host of its own and not a child of the panel's object, so it would stay
  // behind if it were not destroyed here.
  if (GameObject* layer = headLayer.Get()) world().Destroy(layer);
  world().ClearSingleton<ShipDesignPanelUI>(this);
}

ui::Text* ShipDesignPanelUI::Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize,
                                   Color color) {
  return SocialUi::Text(style.Get(), name, parent, pos, size, fontSize, color, ui::TextAnchor::MiddleCenter);
}

void ShipDesignPanelUI::Build() {
  GameObject* host = Owner();
  const Color cream = SocialUi::Cream;

  // The head button lives on its own layer drawn under the rest of the interface.
  ui::Canvas* canvas = host->GetComponentInParent<ui::Canvas>();
  if (GameObject* layer = SocialUi::FullScreenHost(canvas, "ShipDesignHeadLayer")) {
    // As first sibling the layer is drawn before the others, so the button, which follows a place
    // on the map, never covers a window.
    layer->SetAsFirstSibling();
    headLayer = layer;
    RectTransform* b = SocialUi::Rect("ShipDesignHeadButton", layer, {0, 0}, {74, 74});
    auto* img = b->gameObject().AddComponent<ui::Image>();
    auto icon = render::PixelSprite::LoadPicture("ShipDesign/head_icon");
    // Without the picture the button shows the plain circle sprite, so it can still be seen and
    // clicked.
    img->sprite = icon ? icon : SettingsPanelSkin::CircleSprite();
    img->preserveAspect = true;
    auto* button = b->gameObject().AddComponent<ui::Button>();
    button->targetGraphic = img;
    button->colors.highlightedColor = {1.15f, 1.1f, 1, 1};
    button->colors.pressedColor = {0.85f, 0.85f, 0.85f, 1};
    button->onClick.AddListener([this] { Toggle(); });
    b->gameObject().AddComponent<ItemTooltipTrigger>()->SetContent(
        L("DESIGN_TITLE", "GEMİ YAPILANDIRMA"),
        L("DESIGN_BUTTON_TIP", "Aktif gemini ve tasarımlarının özelliklerini gör; özellikleri gemiler arasında taşı."));
    b->gameObject().SetActive(false);
    headButton = &b->gameObject();
  }

  RectTransform* win = SocialUi::Rect("ShipDesignWindow", host, {0, 10}, {W, H});
  DesignSkin::Apply(win->gameObject().AddComponent<ui::Image>(), SettingsPanelSkin::FrameSprite());
  win->gameObject().AddComponent<DraggablePanelLite>();
  window = &win->gameObject();
  GameObject* w = window.Get();

  RectTransform* header = SocialUi::Rect("Header", w, {0, 225}, {720, 36});
  auto* title = Label(&header->gameObject(), "Title", {0, 0}, {640, 34}, 21, GoldC);
  title->fontStyle = ui::FontStyle::Bold;
  title->characterSpacing = 5;
  titleText = title;
  DesignSkin::Diamond(win, {-170, 225});
  DesignSkin::Diamond(win, {170, 225});
  SocialUi::Img(SocialUi::Rect("HeaderLine", w, {0, 201}, {792, 1}), Color::FromBytes(120, 98, 52, 255), false)
      ->raycastTarget = false;
  DesignSkin::CloseButton(style.Get(), win, {388, 225}, [this] { Close(); });

  // The design list.
  RectTransform* designs = SocialUi::Rect("Designs", w, {-268, -10}, {256, 360});
  DesignSkin::Apply(designs->gameObject().AddComponent<ui::Image>(), MarketSkin::Panel());
  auto* lt = Label(&designs->gameObject(), "Title", {0, 164}, {240, 26}, 15, GoldC);
  lt->fontStyle = ui::FontStyle::Bold;
  listTitle = lt;
  DesignSkin::TitleLine(designs, {0, 149}, 220);
  listContent = ScrollList(designs, {0, -14}, {248, 320}, 240);

  // The target design in its ring of slots.
  RectTransform* ship = SocialUi::Rect("Ship", w, {40, -10}, {344, 360});
  midBg = DesignSkin::Apply(ship->gameObject().AddComponent<ui::Image>(), MarketSkin::Panel());
  {
    // The middle panel accepts drags from the stash, which is an install; the stash panel further
    // down accepts drags from slots, which is a removal.
    auto* zone = ship->gameObject().AddComponent<DesignDropZone>();
    zone->accepts = DesignDragSource::Kind::Stash;
    zone->panel = this;
  }
  auto* tn = Label(&ship->gameObject(), "Name", {0, 162}, {240, 30}, 17, GoldC);
  tn->fontStyle = ui::FontStyle::Bold;
  targetName = tn;
  DesignSkin::RoundButton(style.Get(), ship, "Prev", {-142, 162}, "<", [this] { CycleTarget(-1); }, 30);
  DesignSkin::RoundButton(style.Get(), ship, "Next", {142, 162}, ">", [this] { CycleTarget(1); }, 30);
  DesignSkin::TitleLine(ship, {0, 143}, 300);
  RectTransform* ring = SocialUi::Rect("Ring", &ship->gameObject(), {0, -8}, {320, 300});
  DesignSkin::Apply(SocialUi::Rect("Circle", &ring->gameObject(), {0, 4}, {200, 200})->gameObject().AddComponent<ui::Image>(),
                    DesignSkin::Ring())
      ->raycastTarget = false;
  auto* preview = SocialUi::Rect("Preview", &ring->gameObject(), {0, 4}, {124, 100})->gameObject().AddComponent<ui::Image>();
  preview->preserveAspect = true;
  preview->raycastTarget = false;
  targetPreview = preview;
  // Slots are built once and reused, unlike the list rows. slotBgs, slotTexts and slotSources each
  // gain one entry per pass, so the same index means the same slot in all three, and Render relies
  // on that.
  for (size_t i = 0; i < SlotPos.size(); ++i) {
    RectTransform* slot = SocialUi::Rect("Slot" + std::to_string(i), &ring->gameObject(), SlotPos[i], {116, 40});
    slotBgs.emplace_back(DesignSkin::Apply(slot->gameObject().AddComponent<ui::Image>(), DesignSkin::SlotEmpty()));
    auto* t = Label(&slot->gameObject(), "Text", {0, 0}, {108, 38}, 12, cream);
    t->enableWordWrapping = true;
    slotTexts.emplace_back(t);
    auto* src = slot->gameObject().AddComponent<DesignDragSource>();
    src->kind = DesignDragSource::Kind::Slot;
    src->panel = this;
    slotSources.emplace_back(src);
  }
  slotCount = Label(&ship->gameObject(), "Count", {0, -164}, {300, 22}, 14, Muted);

  // The stash.
  RectTransform* stash = SocialUi::Rect("Stash", w, {308, -10}, {176, 360});
  stashBg = DesignSkin::Apply(stash->gameObject().AddComponent<ui::Image>(), MarketSkin::Panel());
  {
    auto* zone = stash->gameObject().AddComponent<DesignDropZone>();
    zone->accepts = DesignDragSource::Kind::Slot;
    zone->panel = this;
  }
  auto* st = Label(&stash->gameObject(), "Title", {0, 160}, {176, 34}, 14, GoldC);
  st->fontStyle = ui::FontStyle::Bold;
  st->enableWordWrapping = true;
  stashTitle = st;
  DesignSkin::TitleLine(stash, {0, 141}, 160);
  stashContent = ScrollList(stash, {0, -20}, {170, 308}, 162);
  auto* empty = Label(&stash->gameObject(), "Empty", {0, 0}, {160, 140}, 13, Muted);
  empty->fontStyle = ui::FontStyle::Italic;
  empty->enableWordWrapping = true;
  stashEmpty = empty;

  statusText = Label(w, "Status", {0, -201}, {800, 20}, 14, OkColor);
  auto* hint = Label(w, "Hint", {0, -227}, {780, 34}, 12, Muted);
  hint->enableWordWrapping = true;
  hint->overflow = ui::TextOverflow::Overflow;
  hintText = hint;

  // The plate that follows the pointer; it never takes the pointer itself.
  RectTransform* g = SocialUi::Rect("DragGhost", host, {0, 0}, {150, 38});
  DesignSkin::Apply(g->gameObject().AddComponent<ui::Image>(), DesignSkin::SlotFilled())->raycastTarget = false;
  auto* gt = Label(&g->gameObject(), "Text", {0, 0}, {144, 36}, 12, cream);
  gt->enableWordWrapping = true;
  ghostText = gt;
  auto* group = g->gameObject().AddComponent<ui::CanvasGroup>();
  group->blocksRaycasts = false;
  group->interactable = false;
  g->gameObject().SetActive(false);
  ghost = g;

  BuildConfirm(win);
  w->SetActive(false);
}

// Builds the question box once, hidden. Its root spans the whole window with a dimming image,
// which also keeps the pointer off the controls behind it while the question is open.
void ShipDesignPanelUI::BuildConfirm(RectTransform* win) {
  RectTransform* root = SocialUi::Rect("Confirm", &win->gameObject(), {0, 0}, {W, H});
  root->gameObject().AddComponent<ui::Image>()->color = {0, 0, 0, 0.55f};
  RectTransform* box = SocialUi::Rect("Box", &root->gameObject(), {0, 10}, {440, 210});
  auto* boxImg = box->gameObject().AddComponent<ui::Image>();
  if (auto pic = render::PixelSprite::LoadPicture("ShipDesign/confirm_box")) {
    boxImg->sprite = pic;
    boxImg->type = ui::ImageType::Sliced;
    boxImg->color = Color::White();
  } else {
    DesignSkin::Apply(boxImg, SettingsPanelSkin::FrameSprite());
  }
  auto* t = Label(&root->gameObject(), "Text", {0, 34}, {400, 110}, 17, SocialUi::Cream);
  t->enableWordWrapping = true;
  confirmText = t;
  // Makes one answer button. With a picture for it, the picture replaces the pill and the mark is
  // not used; without one, the pill takes the answer's colour and the mark is laid on top. The
  // text label is hidden in both cases. The icon is no pointer target, so that clicks reach the
  // button under it.
  auto answer = [&](const std::string& name, Vec2 pos, Color color, const char* resource, std::shared_ptr<render::Sprite> mark,
                    std::function<void()> click) {
    ui::Text* label = nullptr;
    ui::Button* b = SocialUi::MakeButton(style.Get(), &root->gameObject(), name, pos, {110, 46}, color, &label, std::move(click));
    if (!b) return;
    if (label) label->Owner()->SetActive(false);
    auto* img = DesignSkin::Apply(b->Owner()->GetComponent<ui::Image>(), SettingsPanelSkin::PillSprite());
    if (auto pic = render::PixelSprite::LoadPicture(resource)) {
      img->sprite = pic;
      img->type = ui::ImageType::Simple;
      img->preserveAspect = true;
      return;
    }
    img->color = color;
    auto* icon = SocialUi::Rect("Icon", b->Owner(), {0, 0}, {26, 26})->gameObject().AddComponent<ui::Image>();
    icon->sprite = std::move(mark);
    icon->raycastTarget = false;
  };
  answer("Yes", {-70, -62}, kYesColor, "ShipDesign/confirm_yes", CheckSprite(), [this] { ConfirmYes(); });
  answer("No", {70, -62}, kNoColor, "ShipDesign/confirm_no", CrossSprite(), [this] { HideConfirm(); });
  root->gameObject().SetActive(false);
  confirmRoot = &root->gameObject();
}

// ---- opening, closing and the target ----

PlayerShipSkinOnline* ShipDesignPanelUI::LocalSkins() const { return LocalPart<PlayerShipSkinOnline>(world()); }

bool ShipDesignPanelUI::IsOpen() const {
  GameObject* w = window.Get();
  return w && w->activeSelf();
}

bool ShipDesignPanelUI::ConfirmOpen() const {
  GameObject* c = confirmRoot.Get();
  return c && c->activeSelf();
}

// Closes an open window and opens a closed one. Both ways drop an open question and a running drag
// first, so neither can outlive the window or reappear with it. Without the local player's skin
// part the window does not open.
void ShipDesignPanelUI::Toggle() {
  GameObject* w = window.Get();
  if (!w) return;
  if (w->activeSelf()) {
    HideConfirm();
    EndDrag();
    w->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  PlayerShipSkinOnline* skins = LocalSkins();
  if (!skins) return;
  // Each opening starts at the active design, whatever target was chosen the last time.
  targetSkin = skins->selectedSkinId;
  HideConfirm();
  EndDrag();
  w->SetActive(true);
  Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
  // A move result can arrive while the window is closed and still sets the status text, so old
  // text is cleared on opening.
  if (auto* s = statusText.Get()) s->text = "";
  Refresh();
}

void ShipDesignPanelUI::Close() {
  if (IsOpen()) Toggle();
}

// Lists the ids of the owned designs without repeats, skipping null definitions: ascending, but
// with the active design moved to the front. The result is empty while there is no local player.
std::vector<int32_t> ShipDesignPanelUI::OwnedDesigns() const {
  std::vector<int32_t> ids;
  PlayerShipSkinOnline* skins = LocalSkins();
  if (!skins) return ids;
  for (const auto& def : skins->skins) {
    if (!def || std::find(ids.begin(), ids.end(), def->skinId) != ids.end()) continue;
    if (skins->OwnsDesign(def->skinId)) ids.push_back(def->skinId);
  }
  std::sort(ids.begin(), ids.end());
  const int32_t selected = skins->selectedSkinId;
  // Rotating just the range up to the active id moves it forward and keeps the others in order: 2,
  // 5, 9 with 5 active becomes 5, 2, 9.
  if (auto it = std::find(ids.begin(), ids.end(), selected); it != ids.end()) std::rotate(ids.begin(), it, it + 1);
  return ids;
}

void ShipDesignPanelUI::CycleTarget(int direction) {
  const std::vector<int32_t> owned = OwnedDesigns();
  if (owned.empty()) return;
  const int count = static_cast<int>(owned.size());
  auto it = std::find(owned.begin(), owned.end(), targetSkin);
  // Adding count before the last remainder keeps the index from going negative. With three
  // designs, stepping -1 from index 0 gives (0 - 1 + 3) % 3 = 2, and +1 from index 2 gives 6 % 3 =
  // 0. A target that is no longer owned restarts at the first design.
  const int at = it == owned.end() ? 0 : (static_cast<int>(it - owned.begin()) + direction % count + count) % count;
  targetSkin = owned[static_cast<size_t>(at)];
  Refresh();
}

// The id is not checked here; Render replaces a target that is not among the owned designs.
void ShipDesignPanelUI::SelectTarget(int32_t skinId) {
  targetSkin = skinId;
  Refresh();
}

// Collects everything Render needs in one go, so that a single drawing pass works from one
// consistent set of data. Returns without touching the old picture when there is no local player
// or window.
void ShipDesignPanelUI::Refresh() {
  PlayerShipSkinOnline* skins = LocalSkins();
  if (!skins || !window.Get()) return;
  ViewData d;
  d.owned = OwnedDesigns();
  d.selectedSkin = skins->selectedSkinId;
  d.stash = skins->GetStash();
  for (int32_t id : d.owned) {
    d.defs[id] = skins->GetSkin(id);
    d.features[id] = skins->GetFeatures(id);
  }
  Render(d);
}

// ---- drawing ----

void ShipDesignPanelUI::Render(const ViewData& d) {
  ++renders;
  // A target that is not owned falls back to the first design, which is the active one if it is
  // owned. With no designs the target is 0, which leaves the name as a dash and the preview
  // switched off.
  if (std::find(d.owned.begin(), d.owned.end(), targetSkin) == d.owned.end()) targetSkin = d.owned.empty() ? 0 : d.owned[0];
  const Color cream = SocialUi::Cream;
  const std::string removePrice = Price(SDF::RemoveCostPearl), installPrice = Price(SDF::InstallCostPearl);
  if (auto* t = titleText.Get()) t->text = L("DESIGN_TITLE", "GEMİ YAPILANDIRMA");
  if (auto* t = hintText.Get()) {
    constexpr std::string_view fb =
        "Sökmek için özelliği gemiden sağa sürükle ({0} inci). Takmak için sağdan gemiye sürükle ({1} inci). Bir gemide "
        "en fazla 5 özellik olur, aynı özellik iki kez eklenemez.";
    // The placeholders are positional: {0} is the removal price and {1} the installation price,
    // and translations have to keep those numbers.
    t->text = Fill(L("DESIGN_HINT_DRAG", fb), fb, {util::FormatArg(removePrice), util::FormatArg(installPrice)});
  }
  if (auto* t = listTitle.Get())
    t->text = Fill(L("DESIGN_MY_DESIGNS", "Tasarımlarım ({0})"), "Tasarımlarım ({0})",
                   {util::FormatArg(static_cast<int64_t>(d.owned.size()))});

  // Design rows.
  for (auto& h : listRows) Discard(h.Get());
  listRows.clear();
  if (RectTransform* content = listContent.Get()) {
    for (size_t i = 0; i < d.owned.size(); ++i) {
      const int32_t id = d.owned[i];
      const ShipSkinDefinition* def = d.GetSkin(id);
      const bool isTarget = id == targetSkin;
      RectTransform* row = TopRow(content, "Design_" + std::to_string(id), -29 - RowH * static_cast<float>(i), {236, 54});
      auto* img = DesignSkin::Apply(row->gameObject().AddComponent<ui::Image>(),
                                    isTarget ? DesignSkin::SlotFilled() : SettingsPanelSkin::TabSprite());
      auto* b = row->gameObject().AddComponent<ui::Button>();
      b->targetGraphic = img;
      // The id is captured by value, as the button's callback runs long after this loop has ended.
      b->onClick.AddListener([this, id] { SelectTarget(id); });
      auto* icon = SocialUi::Rect("Icon", &row->gameObject(), {-92, 0}, {46, 44})->gameObject().AddComponent<ui::Image>();
      icon->preserveAspect = true;
      icon->raycastTarget = false;
      if (def) icon->sprite = ShipSkinPictures::Loaded(world(), *def).UiSprite();
      // An image without a sprite is switched off instead of being drawn without a picture; the
      // target's preview is handled the same way.
      icon->SetEnabled(icon->sprite != nullptr);
      auto* name = SocialUi::Text(style.Get(), "Name", &row->gameObject(), {24, 12}, {180, 22}, 14, isTarget ? GoldC : cream,
                                  ui::TextAnchor::MiddleLeft);
      name->fontStyle = ui::FontStyle::Bold;
      // A design without a definition still gets a row, named by its id, for example "#12", so
      // that it remains selectable.
      name->text = (def ? def->skinName : "#" + std::to_string(id)) +
                   (id == d.selectedSkin ? "  <size=75%><color=#9fe07a>" + L("DESIGN_ACTIVE", "aktif") + "</color></size>" : "");
      auto* feats = SocialUi::Text(style.Get(), "Features", &row->gameObject(), {24, -11}, {180, 26}, 10, Muted,
                                   ui::TextAnchor::UpperLeft);
      feats->enableWordWrapping = true;
      const SDF::FeatureList list = d.GetFeatures(id);
      std::string joined;
      for (const SDF::Feature& f : list) joined += (joined.empty() ? "" : " · ") + SDF::Describe(f);
      feats->text = list.empty() ? "<color=#9a9a9a>" + L("DESIGN_NO_FEATURES_SHORT", "özellik yok") + "</color>" : joined;
      listRows.emplace_back(&row->gameObject());
    }
    // The height is what the scroll list works with: one row height for each design, and at least
    // 10 units when the list is empty.
    content->sizeDelta = {240, std::max(10.0f, RowH * static_cast<float>(d.owned.size()))};
  }

  // The target.
  const ShipSkinDefinition* target = d.GetSkin(targetSkin);
  if (auto* t = targetName.Get())
    t->text = (target ? target->skinName : std::string("-")) +
              (target && targetSkin == d.selectedSkin
                   ? "  <size=70%><color=#9fe07a>(" + L("DESIGN_ACTIVE_SHIP", "aktif gemi") + ")</color></size>"
                   : "");
  if (auto* p = targetPreview.Get()) {
    p->sprite = target ? ShipSkinPictures::Loaded(world(), *target).UiSprite() : nullptr;
    p->SetEnabled(p->sprite != nullptr);
  }
  const SDF::FeatureList features = d.GetFeatures(targetSkin);
  for (size_t i = 0; i < slotTexts.size(); ++i) {
    const bool filled = i < features.size();
    if (auto* t = slotTexts[i].Get()) {
      t->text = filled ? SDF::Describe(features[i])
                       : "<color=#8a8070>" + L("DESIGN_EMPTY_SLOT", "Boş yuva") + "</color>";
      t->color = filled ? kFilledText : cream;
    }
    if (i < slotBgs.size()) DesignSkin::Apply(slotBgs[i].Get(), filled ? DesignSkin::SlotFilled() : DesignSkin::SlotEmpty());
    if (auto* s = i < slotSources.size() ? slotSources[i].Get() : nullptr) {
      // The source is overwritten on every draw, because the same slot may hold another feature or
      // none. An empty slot gets index -1, by which BeginDrag and JudgeDesignDrop know that there
      // is nothing to carry; a filled one gets its type number.
      s->feature = filled ? features[i] : SDF::Feature{};
      s->index = filled ? static_cast<int32_t>(features[i].type) : -1;
    }
  }
  if (auto* t = slotCount.Get())
    t->text = Fill(L("DESIGN_SLOTS", "Özellikler: {0}/{1}"), "Özellikler: {0}/{1}",
                   {util::FormatArg(static_cast<int64_t>(features.size())), util::FormatArg(int64_t{SDF::MaxSlots})});

  // The stash.
  if (auto* t = stashTitle.Get())
    t->text = Fill(L("DESIGN_STASH_TITLE", "Sökülen özellikler ({0}/{1})"), "Sökülen özellikler ({0}/{1})",
                   {util::FormatArg(static_cast<int64_t>(d.stash.size())), util::FormatArg(int64_t{SDF::MaxStash})});
  for (auto& h : stashRows) Discard(h.Get());
  stashRows.clear();
  // Says whether the target has no slot left, so that each stash row can tell why it would be
  // refused. Missing pearls are not shown here and only come up on the drop. A blocked row can
  // still be dragged; the drop then answers with the refusal.
  const bool full = features.size() > static_cast<size_t>(SDF::MaxSlots - 1);
  if (RectTransform* content = stashContent.Get()) {
    for (size_t i = 0; i < d.stash.size(); ++i) {
      const SDF::Feature& f = d.stash[i];
      const bool dup = SDF::Has(features, f.type);
      const bool blocked = dup || full;
      RectTransform* row =
          TopRow(content, "Stash_" + std::to_string(i), -22 - StashRowH * static_cast<float>(i), {158, 40});
      DesignSkin::Apply(row->gameObject().AddComponent<ui::Image>(), blocked ? DesignSkin::SlotEmpty() : DesignSkin::StashOk());
      Label(&row->gameObject(), "Text", {0, 6}, {152, 22}, 13, cream)->text = SDF::Describe(f);
      Label(&row->gameObject(), "Reason", {0, -11}, {152, 16}, 10, blocked ? kBlockedReason : kFreeReason)->text =
          dup ? L("DESIGN_REASON_DUP", "hedef gemide zaten var")
              : full ? L("DESIGN_REASON_FULL", "hedef gemi dolu") : L("DESIGN_DRAG_TO_SHIP", "gemiye sürükle");
      auto* src = row->gameObject().AddComponent<DesignDragSource>();
      src->kind = DesignDragSource::Kind::Stash;
      // Here the index is the position in the stash, which the install command needs, whereas a
      // slot's index holds a feature type.
      src->index = static_cast<int32_t>(i);
      src->feature = f;
      src->panel = this;
      stashRows.emplace_back(&row->gameObject());
    }
    content->sizeDelta = {162, std::max(10.0f, StashRowH * static_cast<float>(d.stash.size()))};
  }
  if (auto* t = stashEmpty.Get()) {
    t->Owner()->SetActive(d.stash.empty());
    constexpr std::string_view fb = "Söktüğün özellikler burada durur.\nOrtadaki gemiden bir özelliği buraya sürükle ({0} inci).";
    t->text = Fill(L("DESIGN_STASH_EMPTY", fb), fb, {util::FormatArg(removePrice)});
  }
}

// ---- status and confirmation ----

void ShipDesignPanelUI::ShowStatus(const std::string& key, bool ok) {
  ui::Text* t = statusText.Get();
  if (!t) return;
  t->text = L(key, StatusFallback(key));
  t->color = ok ? OkColor : ErrorColor;
  // The deadline is set anew by each message and uses unscaled time, so a changed time scale does
  // not alter how long it is shown. Update clears the text on the first frame after the deadline.
  statusUntil = world().time().unscaledTime + StatusSeconds;
  // A message often means that the data on screen is out of date, so the lists are redrawn with
  // it.
  if (IsOpen()) Refresh();
}

// Keeps one action at a time: a new question replaces both the text and the action of the one
// before. The root is moved to the end of its siblings so that it covers the rest of the window.
void ShipDesignPanelUI::AskConfirm(const std::string& message, std::function<void()> action) {
  GameObject* root = confirmRoot.Get();
  if (!root) return;
  if (auto* t = confirmText.Get()) t->text = message;
  confirmAction = std::move(action);
  root->SetActive(true);
  root->SetAsLastSibling();
}

void ShipDesignPanelUI::HideConfirm() {
  if (GameObject* root = confirmRoot.Get()) root->SetActive(false);
}

// The action is taken out and the box hidden before it runs, so the action could open a new
// question without having it closed or cleared again. The explicit null is needed because a
// moved-from std::function is left in an unspecified state.
void ShipDesignPanelUI::ConfirmYes() {
  std::function<void()> action = std::move(confirmAction);
  confirmAction = nullptr;
  HideConfirm();
  if (action) action();
}

// ---- drag and drop ----

bool ShipDesignPanelUI::BeginDrag(DesignDragSource* source, ui::PointerEventData& e) {
  if (ConfirmOpen() || !source || !source->isActiveAndEnabled()) return false;
  if (source->kind == DesignDragSource::Kind::Slot && source->index < 0) return false;
  dragging = source;
  if (auto* t = ghostText.Get()) t->text = SDF::Describe(source->feature);
  if (RectTransform* g = ghost.Get()) {
    g->gameObject().SetActive(true);
    g->gameObject().SetAsLastSibling();
  }
  if (source->kind == DesignDragSource::Kind::Stash) {
    if (auto* m = midBg.Get()) m->color = DropHighlight;
  } else if (auto* s = stashBg.Get()) {
    s->color = DropHighlight;
  }
  // Places the ghost at once; otherwise it would show at its previous position until the first
  // drag event.
  Drag(e);
  return true;
}

// Converts the pointer from screen pixels into the host's own coordinates, because the ghost is a
// child of the host. When the conversion gives no point, the ghost stays where it was.
void ShipDesignPanelUI::Drag(ui::PointerEventData& e) {
  RectTransform* g = ghost.Get();
  if (!dragging.Get() || !g) return;
  auto* hostRect = RectTransform::Of(Owner());
  if (auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(hostRect, e.position, CanvasCamera(Owner())))
    g->anchoredPosition = *local;
}

// Resets the ghost and both panel colours without asking which were in use, so it can also be
// called with no drag running, as Toggle does.
void ShipDesignPanelUI::EndDrag() {
  dragging = nullptr;
  if (RectTransform* g = ghost.Get()) g->gameObject().SetActive(false);
  if (auto* s = stashBg.Get()) s->color = PanelColor;
  if (auto* m = midBg.Get()) m->color = MidColor;
}

// Judges the drop by the player's current features, stash and pearls and not by what was last
// drawn. It works from the source it is given and never reads the dragging state, so it does not
// matter whether EndDrag has run before it.
void ShipDesignPanelUI::Dropped(DesignDragSource* source, DesignDropZone* zone) {
  PlayerShipSkinOnline* skins = LocalSkins();
  if (!skins || !source || !zone) return;
  auto* wallet = LocalPart<PlayerWalletOnline>(world());
  // A missing wallet counts as 0 pearls, so a move that costs something is refused for its price.
  const int64_t pearls = wallet ? wallet->pearl.Value() : 0;
  const SDF::FeatureList features = skins->GetFeatures(targetSkin);
  const DesignDropVerdict v = JudgeDesignDrop(source->kind, source->index, zone->accepts, source->feature, features,
                                              skins->GetStash().size(), pearls);
  using A = DesignDropVerdict::Action;
  // Feature and target are copied now, because the source may be redrawn or destroyed and another
  // target selected before the question is answered. The command must carry out what the question
  // named.
  const SDF::Feature f = source->feature;
  const int32_t target = targetSkin;
  switch (v.action) {
    case A::Nothing:
      return;
    case A::Refuse:
      ShowStatus(v.key, false);
      return;
    case A::ConfirmInstall: {
      constexpr std::string_view fb = "<b>{0}</b>\n{1} inci karşılığında bu özelliği takmak istediğine emin misin?";
      const int32_t stashIndex = source->index;
      AskConfirm(Fill(L("DESIGN_CONFIRM_INSTALL", fb), fb,
                      {util::FormatArg(SDF::Describe(f)), util::FormatArg(Price(SDF::InstallCostPearl))}),
                 [this, stashIndex, f, target] {
                   // The player's part is looked up again, since it may have gone while the
                   // question was open. Type and value are sent along with the stash index, so the
                   // command says which feature was meant and not just its place.
                   if (auto* s = LocalSkins()) s->CmdInstallDesignFeature(stashIndex, static_cast<int32_t>(f.type), f.value, target);
                 });
      return;
    }
    case A::ConfirmRemove: {
      constexpr std::string_view fb = "<b>{0}</b>\n{1} inciye bu özelliği çıkarmak istediğine emin misin?";
      AskConfirm(Fill(L("DESIGN_CONFIRM_REMOVE", fb), fb,
                      {util::FormatArg(SDF::Describe(f)), util::FormatArg(Price(SDF::RemoveCostPearl))}),
                 [this, f, target] {
                   // A removal needs only the type: JudgeDesignDrop allows no type twice on a
                   // design, so it identifies the feature. Nothing is redrawn here; that follows
                   // from the events subscribed to in Awake.
                   if (auto* s = LocalSkins()) s->CmdRemoveDesignFeature(target, static_cast<int32_t>(f.type));
                 });
      return;
    }
  }
}

// ---- every frame ----

void ShipDesignPanelUI::Update() {
  ui::Text* t = statusText.Get();
  if (t && !t->text.empty() && world().time().unscaledTime > statusUntil) t->text = "";
}

void ShipDesignPanelUI::LateUpdate() { UpdateHeadButton(); }

// Shows the button only when the player's map is a safe haven, has a design spot and there is a
// main camera; otherwise the button is hidden. Position and size are worked out anew on each call,
// so the button follows both the spot and the camera.
void ShipDesignPanelUI::UpdateHeadButton() {
  GameObject* button = headButton.Get();
  GameObject* layer = headLayer.Get();
  if (!button || !layer) return;
  auto* location = LocalPart<MapLocationOnline>(world());
  const bool inHaven = location && MapRulesOnline::IsSafeHaven(location->mapNumber);
  SafeHavenDesignSpot* spot = inHaven ? SafeHavenDesignSpot::ForMap(location->mapNumber) : nullptr;
  render::Camera* cam = spot ? render::Camera::Main(world()) : nullptr;
  // The sea camera is orthographic: a spot it projects is always in front of it.
  if (spot && cam) {
    button->SetActive(true);
    // Layers created later may have been put in front of this position, so it is restored; the
    // test avoids reordering the siblings when nothing has changed.
    if (layer->GetSiblingIndex() != 0) layer->SetAsFirstSibling();
    const engine::Vec3 at = spot->transform().position();
    const Vec2 screen = cam->WorldToScreenPoint(at);
    auto* layerRect = RectTransform::Of(layer);
    auto* rt = RectTransform::Of(button);
    if (auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(layerRect, screen, CanvasCamera(layer)))
      rt->anchoredPosition = *local;
    // The button's size is the spot's worldSize projected to screen pixels and divided by the
    // canvas scale: 150 pixels at scale 1.5 make 100 units, then held between HeadMin and HeadMax.
    // The floor of 0.01 prevents a division by zero.
    const Vec2 top = cam->WorldToScreenPoint({at.x, at.y + spot->worldSize, at.z});
    const float size = std::clamp(std::fabs(top.y - screen.y) / std::max(CanvasScale(layer), 0.01f), HeadMin, HeadMax);
    rt->sizeDelta = {size, size};
    return;
  }
  button->SetActive(false);
  // Toggle closes here because the window is known to be open. Only leaving the haven closes it; a
  // missing spot or camera inside the haven hides the button and leaves the window alone.
  if (IsOpen() && !inHaven) Toggle();
}

}  // namespace tdw
