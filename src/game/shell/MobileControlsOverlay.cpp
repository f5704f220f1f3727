// The touch overlay of the controller: its build on the bottom action panel, the round
// buttons that mirror their sources, the joystick, pinch zoom, the round hotbar and the
// teardown that gives the HUD back.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/World.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/panels/items/HarpoonPanelUI.h"
#include "game/panels/hud/HotbarPanelUI.h"
#include "game/player/MobileSession.h"
#include "game/shell/MobileControls.h"
#include "game/shell/ScreenFrameManager.h"
#include "game/shell/SeaCameraController.h"
#include "net/NetworkClient.h"
#include "physics/LayerMask.h"
#include "render/Input.h"
#include "render/PixelSprite.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Mask.h"
#include "ui/RectTransformUtility.h"
#include "ui/Slider.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;

// Degrees run counterclockwise from the right, with y upwards. Around the attack centre (-280,
// 270), radius 234 at 184 degrees gives about (-513, 254), left of the button and a little below
// its centre.
Vec2 OnArc(Vec2 centre, float radius, float degrees) {
  return centre + Vec2{std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)} * radius;
}

// Every object of the overlay goes on the interface layer.
RectTransform* MakeRect(engine::World& w, const std::string& name, GameObject* parent) {
  GameObject* go = ui::CreateUiObject(w, name, parent);
  go->layer = physics::LayerMask::NameToLayer("UI");
  return RectTransform::Of(go);
}

ui::Image* AddImage(RectTransform* rt, std::shared_ptr<render::Sprite> sprite, bool raycast) {
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = raycast;
  return img;
}

ui::Text* OverlayText(RectTransform* rt, std::shared_ptr<const ui::Font> font, float size) {
  auto* t = rt->gameObject().AddComponent<ui::Text>();
  t->font = std::move(font);
  t->fontSize = size;
  t->fontStyle = ui::FontStyle::Bold;
  t->color = render::Color::White();
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  t->alignment = ui::TextAnchor::MiddleCenter;
  return t;
}

// Hidden HUD objects keep their place and their clicks are stopped, so nothing re-lays out.
void Hide(GameObject* go) {
  // The group added here stays on the object after Show, and the next Hide uses it again.
  if (!go) return;
  auto* g = go->GetComponent<ui::CanvasGroup>();
  if (!g) g = go->AddComponent<ui::CanvasGroup>();
  g->alpha = 0;
  g->blocksRaycasts = false;
}

// Show sets full alpha whatever the value was before Hide, and leaves an object without a group
// alone.
void Show(GameObject* go) {
  if (!go) return;
  if (auto* g = go->GetComponent<ui::CanvasGroup>()) {
    g->alpha = 1;
    g->blocksRaycasts = true;
  }
}

// The attack button's parent is taken so that the whole group around it is hidden at once. A
// missing panel or button gives null, which Hide and Show accept.
GameObject* AttackGroupOf(BottomPanelUI* p) {
  ui::Button* b = p ? p->attackButton.Get() : nullptr;
  return b ? b->gameObject().parent() : nullptr;
}

GameObject* CentreShipOf(BottomPanelUI* p) {
  ui::Button* b = p ? p->centerShipButton.Get() : nullptr;
  return b ? &b->gameObject() : nullptr;
}

}  // namespace

// --- rules ---

Vec2 MobileControls::JoystickPan(Vec2 value) {
  const float m = value.Magnitude();
  // This return also covers a stick at rest, whose zero length would otherwise be a divisor in the
  // next line.
  if (m <= JoyDeadZone) return {0, 0};
  // The direction is kept and the length rescaled, so the pan starts from zero at the edge of the
  // dead zone instead of jumping: a length of 0.575 gives (0.575 - 0.15) / 0.85 = 0.5.
  return value / m * std::clamp((m - JoyDeadZone) / (1 - JoyDeadZone), 0.0f, 1.0f);
}

// The change is measured in inches of finger travel, 0.6 of the zoom range per inch, so it feels
// alike on dense and coarse screens. From 0.5, spreading the fingers from 200 to 240 pixels at 160
// dpi adds 40 / 160 * 0.6 = 0.15 and gives 0.65. An unknown dpi counts as 160.
float MobileControls::PinchZoom(float current, float d, float prev, float dpi) {
  if (dpi <= 0) dpi = 160;
  return std::clamp(current + (d - prev) / dpi * 0.6f, 0.0f, 1.0f);
}

// --- frame ---

void MobileControls::Update() {
  engine::World& w = world();
  // Detection comes first so that the rest of the frame already follows the mode it chose.
  DetectMode();
  if (ModeIn(w) == ControlMode::Pointer) {
    // The hotbar owner is tested too, because the bar may still be holding replaced slots when the
    // canvas itself is already gone.
    if (canvasGo.Alive() || hotbarOwner.Assigned()) Teardown();
    return;
  }
  if (!canvasGo.Alive() || !panel.Alive()) {
    // A panel gone under a standing overlay: the hotbar gets its own slots back first.
    if (hotbarOwner.Assigned()) RestoreHotbar();
    // The canvas of a lost panel goes as well, since its round buttons mirror sources that no
    // longer exist.
    if (GameObject* left = canvasGo.Get()) w.Destroy(left);
    canvasGo.Reset();
    proxies.clear();
    // Unscaled time keeps the search going while the game's time is slowed or stopped. It runs at
    // most twice a second, as it looks through the world's objects.
    const float now = static_cast<float>(w.time().unscaledTime);
    if (now < nextSearch) return;
    nextSearch = now + 0.5f;
    if (auto* found = w.FindObjectOfType<BottomPanelUI>()) {
      panel = found;
      Build();
    }
    return;
  }
  KeepFrameBelow();
  TryHotbarRing();
  KeepLayoutOnScreen();
  for (Proxy& p : proxies) CopyProxy(p);
  FeedJoystick();
  HandlePinch();
  // Reported once per overlay build, on the first frame that has a local player.
  if (!markedConnected && net::NetworkClient::For(w).localPlayer()) {
    markedConnected = true;
    MobileSession::MarkConnected();
  }
}

// The pan input is kept per world outside this component. Once Update stops running nothing else
// here would zero it, and the camera would go on moving with the last value.
void MobileControls::OnDisable() { SeaCameraController::ExternalPanInputOf(world()) = {0, 0}; }

// The language callback captures this object, so it must be removed before the object goes.
void MobileControls::OnDestroy() { StopListeningToLanguage(); }

// --- build ---

void MobileControls::Build() {
  engine::World& w = world();
  sprFrame = render::PixelSprite::LoadPicture("MobileUI/ring_frame");
  sprCircle = render::PixelSprite::LoadPicture("MobileUI/circle");
  sprDisc = render::PixelSprite::LoadPicture("MobileUI/disc");
  sprJoyBase = render::PixelSprite::LoadPicture("MobileUI/joystick_base");
  sprJoyKnob = render::PixelSprite::LoadPicture("MobileUI/joystick_knob");

  // At -10 the canvas lies above the screen frame, which KeepFrameBelow puts at -20, and below
  // canvases with an order of zero or more.
  ui::Canvas* canvas = ui::CreateCanvas(w, CanvasName, SortingOrder);
  canvas->renderMode = ui::RenderMode::ScreenSpaceOverlay;
  if (auto* scaler = canvas->GetComponent<ui::CanvasScaler>()) {
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    scaler->screenMatchMode = ui::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = 0.5f;
  }
  canvas->UpdateRootRect();
  canvasGo = &canvas->gameObject();
  canvasGo->layer = physics::LayerMask::NameToLayer("UI");

  area = MakeRect(w, "Area", canvasGo.Get());
  area->Stretch();
  // Actions covers the area exactly, so its anchored position is zero by default and serves as the
  // cluster's offset in ClampClusterOffset and in the stored layout.
  actions = MakeRect(w, "Actions", &area->gameObject());
  actions->Stretch();

  BottomPanelUI* p = panel.Get();
  // The originals are made invisible and not deactivated: CopyProxy and the round buttons' click
  // test both ask whether the source is active, so deactivating them would take the round buttons
  // away too.
  Hide(AttackGroupOf(p));
  Hide(CentreShipOf(p));

  proxies.clear();
  RectTransform* a = actions.Get();
  AddProxy(a, p->attackButton.Get(), AttackCentre, AttackSize, p->attackCooldownImage.Get(), nullptr, nullptr);
  // The action buttons stand 24 degrees apart, from 232 down to 40. At radius 234 neighbouring
  // centres are about 97 apart, which leaves some 9 units between buttons of size 88; a larger
  // ActionSize or a smaller step soon makes them overlap.
  AddProxy(a, p->repairButton.Get(), OnArc(AttackCentre, ActionRadius, 232), ActionSize, p->repairCooldownImage.Get(),
           nullptr, nullptr);
  AddProxy(a, p->stopAttackButton.Get(), OnArc(AttackCentre, ActionRadius, 208), ActionSize, nullptr, nullptr, nullptr);
  AddProxy(a, p->boardButton.Get(), OnArc(AttackCentre, ActionRadius, 184), ActionSize, nullptr, nullptr, nullptr);
  AddProxy(a, p->cannonPanelButton.Get(), OnArc(AttackCentre, ActionRadius, 160), ActionSize, nullptr,
           p->selectedAmmoIcon.Get(), p->selectedAmmoAmountText.Get());
  AddProxy(a, p->itemPanelButton.Get(), OnArc(AttackCentre, ActionRadius, 136), ActionSize, nullptr, nullptr, nullptr);
  AddProxy(a, p->buffPanelButton.Get(), OnArc(AttackCentre, ActionRadius, 112), ActionSize, nullptr, nullptr, nullptr);
  AddProxy(a, p->centerShipButton.Get(), OnArc(AttackCentre, ActionRadius, 88), ActionSize, nullptr, nullptr, nullptr);
  // The harpoon button belongs to a panel of its own, which may be missing. AddProxy then adds
  // nothing and the place at 64 degrees stays empty.
  auto* harpoon = w.FindObjectOfType<HarpoonPanelUI>(true);
  AddProxy(a, harpoon ? harpoon->openButton.Get() : nullptr, OnArc(AttackCentre, ActionRadius, 64), ActionSize,
           nullptr, p->selectedHarpoonIcon.Get(), p->selectedHarpoonAmountText.Get());
  AddProxy(a, p->mapsPanelButton.Get(), OnArc(AttackCentre, ActionRadius, 40), ActionSize, nullptr, nullptr, nullptr);

  BuildJoystick();

  markedConnected = false;
  // The new bar and handles start hidden, so the flag has to start false to match them.
  arranging = false;
  BuildArrangeControls();
  hotbarBuilt = false;
  // The round hotbar is built on the next frame at the earliest; TryHotbarRing compares against
  // this number.
  hotbarBuildFrame = w.time().frameCount + 1;
}

// Builds one round button out of layers: a disc that takes the presses, a circular mask with the
// icon and the cooldown inside it, then the frame and the count on top. Creation order is drawing
// order, so the frame has to come after the mask to cover its edge. A null source adds nothing.
void MobileControls::AddProxy(RectTransform* parent, ui::Button* source, Vec2 pos, float s, ui::Image* cooldownSource,
                              ui::Image* liveIcon, ui::Text* liveCount) {
  if (!source) return;
  engine::World& w = world();
  RectTransform* root = MakeRect(w, "M_" + source->gameObject().name(), &parent->gameObject());
  root->anchorMin = root->anchorMax = {1, 0};
  root->pivot = {0.5f, 0.5f};
  root->sizeDelta = {s, s};
  root->anchoredPosition = pos;
  ui::Image* disc = AddImage(root, sprDisc, true);
  auto* button = root->gameObject().AddComponent<ui::Button>();
  button->targetGraphic = disc;
  auto* group = root->gameObject().AddComponent<ui::CanvasGroup>();

  RectTransform* mask = MakeRect(w, "Mask", &root->gameObject());
  mask->Stretch(0.1f * s, 0.1f * s, 0.1f * s, 0.1f * s);
  AddImage(mask, sprCircle, false);
  mask->gameObject().AddComponent<ui::Mask>()->showMaskGraphic = false;

  RectTransform* iconRt = MakeRect(w, "Icon", &mask->gameObject());
  // Negative insets make the icon larger than the mask, so the circle cuts its corners and no gap
  // shows at the rim: for size 160 the mask is 128 wide and the icon about 150.
  iconRt->Stretch(-0.07f * s, -0.07f * s, -0.07f * s, -0.07f * s);
  // A button's target graphic need not be an image; in that case the icon starts without a sprite.
  auto* sourceImage = dynamic_cast<ui::Image*>(source->targetGraphic.Get());
  ui::Image* icon = AddImage(iconRt, sourceImage ? sourceImage->sprite : nullptr, false);
  icon->preserveAspect = true;

  ui::Image* cooldown = nullptr;
  if (cooldownSource) {
    RectTransform* cd = MakeRect(w, "Cooldown", &mask->gameObject());
    cd->Stretch();
    cooldown = AddImage(cd, sprCircle, false);
    cooldown->color = {0, 0, 0, 0.6f};
    cooldown->type = ui::ImageType::Filled;
    // The way of filling is copied once here, so that CopyProxy only has to pass on the fill
    // amount each frame.
    cooldown->fillMethod = cooldownSource->fillMethod;
    cooldown->fillOrigin = cooldownSource->fillOrigin;
    cooldown->fillClockwise = cooldownSource->fillClockwise;
  }

  RectTransform* frame = MakeRect(w, "Frame", &root->gameObject());
  frame->Stretch();
  AddImage(frame, sprFrame, false);

  ui::Text* count = nullptr;
  if (liveCount) {
    RectTransform* c = MakeRect(w, "Count", &root->gameObject());
    c->Stretch(0, 0.06f * s, 0, 0);
    count = OverlayText(c, liveCount->font, 0.22f * s);
    count->alignment = ui::TextAnchor::LowerCenter;
  }

  // The round button only forwards: the HUD's own button carries the action.
  engine::Handle<ui::Button> src = source;
  // The source is captured as a handle because the HUD button may be destroyed before this one.
  // Its state is read again at the click, so a dimmed round button still takes the press but does
  // not forward it.
  button->onClick.AddListener([src] {
    ui::Button* b = src.Get();
    if (!b || !b->IsInteractable() || !b->gameObject().activeInHierarchy()) return;
    b->onClick.Invoke();
  });

  Proxy p;
  p.source = source;
  p.root = &root->gameObject();
  p.group = group;
  p.cooldownSource = cooldownSource;
  p.cooldown = cooldown;
  p.icon = icon;
  // Kept as the picture to fall back on when the live icon has nothing to show.
  p.baseSprite = icon->sprite;
  p.liveIcon = liveIcon;
  p.count = count;
  p.liveCount = liveCount;
  proxies.push_back(std::move(p));
}

void MobileControls::CopyProxy(Proxy& p) {
  GameObject* root = p.root.Get();
  if (!root) return;
  ui::Button* src = p.source.Get();
  if (!src) {
    // A lost source hides the round button but leaves it in the list, where later frames skip the
    // copying.
    if (root->activeSelf()) root->SetActive(false);
    return;
  }
  const bool active = src->gameObject().activeInHierarchy();
  if (root->activeSelf() != active) root->SetActive(active);
  if (!active) return;
  // An inactive source has already returned above; one that is active but not usable stays visible
  // and is only dimmed.
  if (auto* g = p.group.Get()) g->alpha = src->IsInteractable() ? 1.0f : 0.45f;
  // The test is whether a live icon was ever given, not whether it still exists: if it has since
  // gone, is disabled or has no sprite, the base sprite comes back.
  if (p.liveIcon.Assigned()) {
    if (auto* icon = p.icon.Get()) {
      ui::Image* live = p.liveIcon.Get();
      icon->sprite = live && live->enabled() && live->sprite ? live->sprite : p.baseSprite;
    }
  }
  if (auto* count = p.count.Get()) {
    ui::Text* live = p.liveCount.Get();
    std::string shown = live && live->gameObject().activeInHierarchy() ? live->text : std::string();
    // The text is written only when it differs, so an unchanged count does not touch the label
    // each frame.
    if (count->text != shown) count->text = std::move(shown);
  }
  if (auto* cd = p.cooldown.Get()) {
    ui::Image* s = p.cooldownSource.Get();
    const bool on = s && s->gameObject().activeInHierarchy() && s->enabled();
    cd->SetEnabled(on);
    if (on) cd->fillAmount = s->fillAmount;
  }
}

// --- joystick ---

void MobileControls::BuildJoystick() {
  engine::World& w = world();
  RectTransform* rt = MakeRect(w, "Joystick", &area->gameObject());
  // With the anchor in the bottom left corner and the pivot in the middle, the anchored position
  // is the stick's centre measured from that corner, which is what ClampJoystick expects.
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {JoySize, JoySize};
  rt->anchoredPosition = DefaultJoyPos;
  AddImage(rt, sprJoyBase, true);
  RectTransform* knob = MakeRect(w, "Knob", &rt->gameObject());
  knob->Place({0.5f, 0.5f}, {0, 0}, {0.44f * JoySize, 0.44f * JoySize});
  AddImage(knob, sprJoyKnob, false);
  auto* j = rt->gameObject().AddComponent<Joystick>();
  j->knob = knob;
  // The knob's centre may travel 0.36 * 280 = 100.8. With its own half size of 61.6 it reaches
  // 162.4 and so stands a little over the base, whose half size is 140.
  j->radius = 0.36f * JoySize;
  joystick = j;
  joyRt = rt;
}

// The point is cut to the radius before it is divided by it, so Value never gets longer than 1:
// with radius 100.8, (150, 0) becomes a knob at (100.8, 0) and the value (1, 0), while (50.4, 0)
// gives (0.5, 0). Without a radius nothing moves.
void MobileControls::Joystick::PushTo(Vec2 local) {
  if (radius <= 0) return;
  if (local.Magnitude() > radius) local = local.Normalized() * radius;
  if (auto* k = knob.Get()) k->anchoredPosition = local;
  Value = local / radius;
}

void MobileControls::Joystick::OnPointerDown(ui::PointerEventData& e) {
  Held = true;
  // The press is handled like a drag, so the stick answers at once and not only after the finger
  // has moved.
  OnDrag(e);
}

void MobileControls::Joystick::OnDrag(ui::PointerEventData& e) {
  auto* rt = RectTransform::Of(Owner());
  if (!rt) return;
  auto local = ui::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, e.position, e.pressEventCamera());
  // A point that cannot be converted leaves the knob and the value as they were.
  if (!local) return;
  // Relative to the centre, whatever the pivot.
  const render::Rect r = rt->rect();
  PushTo(*local - Vec2{r.x + r.width / 2, r.y + r.height / 2});
}

void MobileControls::Joystick::OnPointerUp(ui::PointerEventData&) { Release(); }

void MobileControls::Joystick::Release() {
  Held = false;
  Value = {0, 0};
  if (auto* k = knob.Get()) k->anchoredPosition = {0, 0};
}

// The pan is written every frame, zero included; that is how the camera stops when the stick is
// released or arranging begins.
void MobileControls::FeedJoystick() {
  Vec2 pan{0, 0};
  Joystick* j = joystick.Get();
  if (j && j->Held && !arranging) pan = JoystickPan(j->Value);
  SeaCameraController::ExternalPanInputOf(world()) = pan;
}

// --- screen frame ---

void MobileControls::KeepFrameBelow() {
  ScreenFrameManager* frames = ScreenFrameManager::Instance();
  ui::Image* picture = frames ? frames->frameOverlayImage.Get() : nullptr;
  // The picture already lowered is remembered, so the work is done once for each picture and again
  // if the manager brings a new one.
  if (!picture || frameLowered == engine::Handle<ui::Image>(picture)) return;
  frameLowered = picture;
  GameObject& go = picture->gameObject();
  auto* canvas = go.GetComponent<ui::Canvas>();
  // What is added here is noted, because Teardown must remove only that and leave components the
  // picture already had.
  frameCanvasAdded = canvas == nullptr;
  if (!canvas) canvas = go.AddComponent<ui::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = FrameSortingOrder;
  frameRaycasterAdded = go.GetComponent<ui::GraphicRaycaster>() == nullptr;
  if (frameRaycasterAdded) go.AddComponent<ui::GraphicRaycaster>();
}

// --- hotbar ring ---

void MobileControls::TryHotbarRing() {
  engine::World& w = world();
  if (hotbarBuilt || w.time().frameCount < hotbarBuildFrame) return;
  // Set before the search, so each overlay build makes a single attempt even when no hotbar is
  // found.
  hotbarBuilt = true;
  HotbarPanelUI* bar = w.FindObjectOfType<HotbarPanelUI>();
  if (!bar || bar->slots.empty()) return;
  hotbarOwner = bar;
  // The list is copied before its entries are replaced below; RestoreHotbar needs the copy to put
  // the bar's own slots back.
  originalHotbarSlots = bar->slots;

  std::shared_ptr<const ui::Font> font;
  for (const auto& s : bar->slots)
    if (HotbarSlot* slot = s.Get(); slot && slot->countText.Alive()) {
      font = slot->countText->font;
      break;
    }

  // At most nine slots go round. Any beyond that keep their own entry in the bar and are hidden
  // along with it.
  const int count = std::clamp(static_cast<int>(bar->slots.size()), 1, 9);
  const float step = 360.0f / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    // The first slot is at the top and the rest follow clockwise: nine slots are 40 degrees apart,
    // at 90, 50, 10 and so on. At radius 135 a slot of 84 reaches from 93 to 177, between the
    // attack button's edge at 80 and the action buttons' inner edge at 190.
    const Vec2 pos = OnArc(AttackCentre, HotbarRadius, 90 - step * static_cast<float>(i));
    RectTransform* root = MakeRect(w, "M_HotbarSlot" + std::to_string(i + 1), &actions->gameObject());
    root->anchorMin = root->anchorMax = {1, 0};
    root->pivot = {0.5f, 0.5f};
    root->sizeDelta = {SlotSize, SlotSize};
    root->anchoredPosition = pos;
    ui::Image* bg = AddImage(root, sprDisc, true);

    RectTransform* mask = MakeRect(w, "Mask", &root->gameObject());
    // The insets of the slot's parts are written out for a SlotSize of 84, where 8.4 is a tenth,
    // so they have to be changed together with it.
    mask->Stretch(8.4f, 8.4f, 8.4f, 8.4f);
    AddImage(mask, sprCircle, false);
    mask->gameObject().AddComponent<ui::Mask>()->showMaskGraphic = false;
    RectTransform* iconRt = MakeRect(w, "Icon", &mask->gameObject());
    iconRt->Stretch(1.68f, 1.68f, 1.68f, 1.68f);
    ui::Image* icon = AddImage(iconRt, nullptr, false);
    icon->preserveAspect = true;
    icon->SetEnabled(false);
    RectTransform* cdRt = MakeRect(w, "Cooldown", &mask->gameObject());
    cdRt->Stretch();
    ui::Image* cd = AddImage(cdRt, sprCircle, false);
    cd->color = {0, 0, 0, 0.6f};
    cd->type = ui::ImageType::Filled;
    cd->fillMethod = ui::FillMethod::Radial360;
    cd->fillOrigin = ui::FillOrigin::Top360;
    cd->fillClockwise = false;
    cd->fillAmount = 0;
    cd->SetEnabled(false);

    RectTransform* frame = MakeRect(w, "Frame", &root->gameObject());
    frame->Stretch();
    AddImage(frame, sprFrame, false);
    RectTransform* countRt = MakeRect(w, "Count", &root->gameObject());
    countRt->Stretch(0, 8.4f, 0, 0);
    ui::Text* countText = OverlayText(countRt, font, 20);
    countText->alignment = ui::TextAnchor::LowerCenter;
    RectTransform* keyRt = MakeRect(w, "Key", &root->gameObject());
    keyRt->Stretch(0, 0, 11.76f, 6.72f);
    ui::Text* key = OverlayText(keyRt, font, 16);
    key->alignment = ui::TextAnchor::UpperRight;
    key->color = {1, 0.85f, 0.5f, 0.9f};

    // Unlike the action buttons, this is a full HotbarSlot and not a mirror. It gets the bar and
    // its index and takes over entry i of the bar's list, so code that reads the list finds the
    // round slot.
    auto* slot = root->gameObject().AddComponent<HotbarSlot>();
    slot->icon = icon;
    slot->countText = countText;
    slot->keyLabelText = key;
    slot->background = bg;
    slot->cooldownImage = cd;
    slot->emptyColor = {0.08f, 0.07f, 0.06f, 0.55f};
    slot->filledColor = {0.10f, 0.08f, 0.06f, 0.90f};
    slot->InitSlot(bar, i);
    // The assignment is carried over while entry i still points to the bar's own slot; the line
    // after this block replaces it.
    if (HotbarSlot* own = bar->slots[static_cast<size_t>(i)].Get(); own && own->HasAssignment()) {
      ui::Image* ownIcon = own->icon.Get();
      slot->AssignFromDrag(own->assignedType, own->assignedId, ownIcon ? ownIcon->sprite : nullptr);
    }
    bar->slots[static_cast<size_t>(i)] = slot;
  }
  // The bar is only made invisible and stays active as the owner of the round slots.
  Hide(&bar->gameObject());
}

// Puts the bar's own slots back and carries over what the player assigned on the round ones. The
// round slots hang under the overlay canvas, so this has to run before that canvas is destroyed.
void MobileControls::RestoreHotbar() {
  HotbarPanelUI* bar = hotbarOwner.Get();
  if (bar && !originalHotbarSlots.empty() && !bar->slots.empty()) {
    const size_t n = std::min(originalHotbarSlots.size(), bar->slots.size());
    for (size_t i = 0; i < n; ++i) {
      HotbarSlot* kept = originalHotbarSlots[i].Get();
      // Equal entries were never replaced, such as those beyond the ninth, and keep their
      // assignment untouched.
      if (!kept || originalHotbarSlots[i] == bar->slots[i]) continue;
      HotbarSlot* round = bar->slots[i].Get();
      // The round slot is the newer state: its assignment overwrites the old one, and a slot
      // emptied in Touch is emptied here too.
      if (round && round->HasAssignment()) {
        ui::Image* icon = round->icon.Get();
        kept->AssignFromDrag(round->assignedType, round->assignedId, icon ? icon->sprite : nullptr);
      } else if (kept->HasAssignment()) {
        kept->ClearSlot();
      }
      bar->slots[i] = kept;
    }
  }
  if (bar) Show(&bar->gameObject());
  // Clearing the owner also tells Update that no hotbar is left to restore.
  hotbarOwner.Reset();
  originalHotbarSlots.clear();
}

// --- pinch ---

void MobileControls::HandlePinch() {
  engine::World& w = world();
  const auto& touches = render::Input::Of(w).touches();
  Joystick* j = joystick.Get();
  // Exactly two fingers make a pinch. With the stick held one of them is steering, and its
  // movement must not zoom.
  if (arranging || touches.size() != 2 || (j && j->Held)) {
    pinchLastDist = -1;
    return;
  }
  const float d = Vec2::Distance(touches[0].position, touches[1].position);
  // A distance of -1 means that no earlier frame of this pinch exists. The first frame only
  // records its distance, as comparing it with an older pinch would make the zoom jump.
  if (pinchLastDist > 0) {
    if (!camSearched) {
      camSearched = true;
      camCtl = SeaCameraController::Find(w);
    }
    SeaCameraController* cam = camCtl.Get();
    ui::Slider* slider = cam ? cam->zoomSlider.Get() : nullptr;
    // The slider's own value is the starting point, so a zoom set by other means is continued. The
    // stored value serves only when there is no slider.
    const float v = PinchZoom(slider ? slider->value() : zoomValue, d, pinchLastDist, render::Screen::Of(w).dpi);
    zoomValue = v;
    // The slider is moved without notifying its listeners because the camera gets the value
    // directly in the next line.
    if (slider) slider->SetValueWithoutNotify(v);
    if (cam) cam->SetZoomFromSlider(v);
  }
  pinchLastDist = d;
}

// --- teardown ---

void MobileControls::Teardown() {
  engine::World& w = world();
  // FeedJoystick does not run in Pointer mode, so the last pan has to be zeroed here.
  SeaCameraController::ExternalPanInputOf(w) = {0, 0};
  arranging = false;
  RestoreHotbar();
  BottomPanelUI* p = panel.Get();
  Show(AttackGroupOf(p));
  Show(CentreShipOf(p));

  if (ui::Image* picture = frameLowered.Get()) {
    GameObject& go = picture->gameObject();
    // Undoes KeepFrameBelow. Components added there are destroyed, the raycaster before the canvas
    // it works on; a canvas the picture already had only loses its sorting override.
    if (frameRaycasterAdded)
      if (auto* r = go.GetComponent<ui::GraphicRaycaster>()) w.Destroy(r);
    if (auto* c = go.GetComponent<ui::Canvas>()) {
      if (frameCanvasAdded) w.Destroy(c);
      else c->overrideSorting = false;
    }
  }
  // Forgetting the picture lets the next overlay lower it again.
  frameLowered.Reset();
  frameCanvasAdded = frameRaycasterAdded = false;

  // The buttons, the joystick and the arrange controls are all children of this canvas and go with
  // it. With the handle reset, Update builds a new overlay when the mode returns to Touch.
  if (GameObject* c = canvasGo.Get()) w.Destroy(c);
  canvasGo.Reset();
  proxies.clear();
  joystick.Reset();
  joyRt.Reset();
  arrangeBar.Reset();
  arrangeHandles.clear();
  hotbarBuilt = false;
}

}  // namespace tdw
