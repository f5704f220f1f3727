// Arrange mode of the touch overlay: the edit button, the arrange bar with its done and reset
// pills, the two drag handles, the stored places and the clamp that keeps both groups inside
// the screen's safe margins.
#include <algorithm>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/hud/BottomPanelUI.h"
#include "game/shell/MobileControls.h"
#include "physics/LayerMask.h"
#include "render/PixelSprite.h"
#include "render/Screen.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Shadow.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using ui::RectTransform;

namespace {

RectTransform* MakeRect(engine::World& w, const std::string& name, GameObject* parent) {
  GameObject* go = ui::CreateUiObject(w, name, parent);
  go->layer = physics::LayerMask::NameToLayer("UI");
  return RectTransform::Of(go);
}

}  // namespace

// The centre stays half the stick's size, 140, from each edge: at 1920 x 1080 x runs from 140 to
// 1780 and y from 140 to 940. The inner std::max keeps the upper bound from falling under the
// lower one, which std::clamp does not allow; an area narrower than 280 puts the stick at 140.
Vec2 MobileControls::ClampJoystick(Vec2 pos, float w, float h) {
  const float half = JoySize / 2;
  return {std::clamp(pos.x, half, std::max(half, w - half)), std::clamp(pos.y, half, std::max(half, h - half))};
}

// The offset is the shift of the whole Actions rectangle, so zero is the default place. It is
// turned into the attack button's centre, clamped there and turned back. At width 1920 an x offset
// of 200 gives 1920 - 280 + 200 = 1840, which is cut to 1740 and returned as 100.
Vec2 MobileControls::ClampClusterOffset(Vec2 offset, float w, float h) {
  const float x = w + AttackCentre.x + offset.x;
  const float y = AttackCentre.y + offset.y;
  const float cx = std::clamp(x, ClusterMarginLeft, std::max(ClusterMarginLeft, w - ClusterMarginRight));
  const float cy = std::clamp(y, ClusterMarginBottom, std::max(ClusterMarginBottom, h - ClusterMarginTop));
  return {cx - w - AttackCentre.x, cy - AttackCentre.y};
}

// Returns the label so that the caller can change its text later, and hands out the root through
// made, since placing the pill is left to the caller. The object's name takes the label text given
// here and does not follow a language change.
ui::Text* MobileControls::MakePill(RectTransform* parent, const std::string& label, float w, float h,
                                   std::function<void()> onClick, GameObject** made) {
  engine::World& world_ = world();
  RectTransform* rt = MakeRect(world_, "Btn_" + label, &parent->gameObject());
  rt->pivot = {0.5f, 0.5f};
  rt->sizeDelta = {w, h};
  auto* bg = rt->gameObject().AddComponent<ui::Image>();
  bg->color = {0.12f, 0.09f, 0.05f, 0.92f};
  bg->raycastTarget = true;
  auto* outline = rt->gameObject().AddComponent<ui::Outline>();
  outline->effectColor = {0.85f, 0.68f, 0.32f, 1};
  outline->effectDistance = {2, -2};
  auto* button = rt->gameObject().AddComponent<ui::Button>();
  button->targetGraphic = bg;
  button->onClick.AddListener(std::move(onClick));
  RectTransform* labelRt = MakeRect(world_, "Label", &rt->gameObject());
  labelRt->Stretch(8, 0, 8, 0);
  auto* t = labelRt->gameObject().AddComponent<ui::Text>();
  t->text = label;
  t->font = uiFont;
  t->fontStyle = ui::FontStyle::Bold;
  // The label takes no raycasts, so a press lands on the background image that the button uses as
  // its target.
  t->raycastTarget = false;
  t->enableWordWrapping = false;
  t->alignment = ui::TextAnchor::MiddleCenter;
  t->fontSize = 0.46f * h;
  t->enableAutoSizing = true;
  t->fontSizeMin = 12;
  t->fontSizeMax = 0.46f * h;
  t->color = {1, 0.9f, 0.65f, 1};
  if (made) *made = &rt->gameObject();
  return t;
}

void MobileControls::BuildArrangeControls() {
  engine::World& w = world();
  // The pills and the hint borrow the font of the first text found in the bottom panel. The reset
  // keeps a font from an earlier build from staying when this panel has none.
  uiFont.reset();
  if (BottomPanelUI* p = panel.Get())
    if (auto* t = p->GetComponentInChildren<ui::Text>(true)) uiFont = t->font;

  engine::Preferences& prefs = w.prefs();
  // The X key alone decides whether a stored place exists; a missing Y then reads as 0.
  if (prefs.HasKey(JoyXKey)) joyRt->anchoredPosition = {prefs.GetFloat(JoyXKey), prefs.GetFloat(JoyYKey, 0)};
  if (prefs.HasKey(ActionsXKey))
    actions->anchoredPosition = {prefs.GetFloat(ActionsXKey), prefs.GetFloat(ActionsYKey, 0)};
  // A stored place may come from another screen size, and the area may not have a size yet, so the
  // clamp is left to KeepLayoutOnScreen.
  pendingClamp = true;

  RectTransform* areaRt = area.Get();
  GameObject* edit = nullptr;
  editLabel = MakePill(areaRt, L("MOBILE_LAYOUT_EDIT", "Düzen"), 120, 48, [this] { ToggleArrange(); }, &edit);
  if (auto* rt = RectTransform::Of(edit)) {
    // The edit pill hangs on the area and not on Actions, so it stays in the bottom right corner
    // when the cluster is moved.
    rt->anchorMin = rt->anchorMax = {1, 0};
    rt->anchoredPosition = {-92, 57};
  }

  RectTransform* bar = MakeRect(w, "ArrangeBar", &areaRt->gameObject());
  bar->anchorMin = bar->anchorMax = {0.5f, 1};
  bar->pivot = {0.5f, 1};
  bar->sizeDelta = {820, 130};
  bar->anchoredPosition = {0, -70};
  auto* barBg = bar->gameObject().AddComponent<ui::Image>();
  barBg->color = {0.05f, 0.05f, 0.07f, 0.85f};
  barBg->raycastTarget = true;
  RectTransform* hintRt = MakeRect(w, "Hint", &bar->gameObject());
  hintRt->Stretch(20, 0, 20, 14);
  auto* hint = hintRt->gameObject().AddComponent<ui::Text>();
  hint->font = uiFont;
  hint->fontSize = 26;
  hint->fontStyle = ui::FontStyle::Normal;
  hint->alignment = ui::TextAnchor::UpperCenter;
  hint->raycastTarget = false;
  hint->enableWordWrapping = false;
  hint->color = render::Color::White();
  hintLabel = hint;
  GameObject* done = nullptr;
  // The done pill calls the same toggle as the edit pill, which works because the bar is only
  // shown while arranging.
  doneLabel = MakePill(bar, L("MOBILE_LAYOUT_DONE", "Tamam"), 220, 56, [this] { ToggleArrange(); }, &done);
  if (auto* rt = RectTransform::Of(done)) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {130, 40};
  }
  GameObject* reset = nullptr;
  resetLabel = MakePill(bar, L("MOBILE_LAYOUT_RESET", "Sıfırla"), 220, 56, [this] { ResetLayout(); }, &reset);
  if (auto* rt = RectTransform::Of(reset)) {
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->anchoredPosition = {-130, 40};
  }
  bar->gameObject().SetActive(false);
  arrangeBar = &bar->gameObject();

  // The hint was made without a text and gets it here.
  RefreshLayoutTexts();
  ListenToLanguage();

  arrangeHandles.clear();
  auto sprite = sprCircle ? sprCircle : render::PixelSprite::LoadPicture("MobileUI/circle");
  // Each handle is a child of the rectangle it moves, so it travels along with it. It starts
  // hidden and only ToggleArrange shows it.
  auto makeHandle = [&](RectTransform* parent, RectTransform* target) {
    RectTransform* h = MakeRect(w, "MoveHandle", &parent->gameObject());
    auto* img = h->gameObject().AddComponent<ui::Image>();
    img->sprite = sprite;
    img->color = {1, 0.82f, 0.35f, 0.18f};
    img->raycastTarget = true;
    auto* drag = h->gameObject().AddComponent<DragHandle>();
    drag->target = target;
    drag->clamp = [this] { ClampLayout(); };
    h->gameObject().SetActive(false);
    arrangeHandles.push_back(&h->gameObject());
    return h;
  };
  RectTransform* joyHandle = makeHandle(joyRt.Get(), joyRt.Get());
  joyHandle->Stretch(-10, -10, -10, -10);
  RectTransform* clusterHandle = makeHandle(actions.Get(), actions.Get());
  clusterHandle->anchorMin = clusterHandle->anchorMax = {1, 0};
  clusterHandle->pivot = {0.5f, 0.5f};
  // The action buttons reach 234 + 44 = 278 from the attack centre; half of 576 is 288, so the
  // handle covers them with 10 to spare.
  clusterHandle->sizeDelta = {576, 576};
  clusterHandle->anchoredPosition = AttackCentre;
}

// The labels are looked up through handles because the language subscription outlives Teardown: a
// change that comes while no overlay stands finds no labels and alters nothing.
void MobileControls::RefreshLayoutTexts() {
  if (auto* t = editLabel.Get()) t->text = L("MOBILE_LAYOUT_EDIT", "Düzen");
  if (auto* t = doneLabel.Get()) t->text = L("MOBILE_LAYOUT_DONE", "Tamam");
  if (auto* t = resetLabel.Get()) t->text = L("MOBILE_LAYOUT_RESET", "Sıfırla");
  if (auto* t = hintLabel.Get()) t->text = L("MOBILE_LAYOUT_HINT", "Kontrolleri sürükleyerek istediğin yere taşı");
}

// The old subscription is dropped first, since every build comes through here and would otherwise
// add one more listener. Without a LocalizationManager the labels keep the text of the build.
void MobileControls::ListenToLanguage() {
  StopListeningToLanguage();
  LocalizationManager* loc = world().GetSingleton<LocalizationManager>();
  if (!loc) return;
  languageSource_ = loc;
  languageSubscription_ = loc->OnLanguageChanged.Subscribe([this] { RefreshLayoutTexts(); });
}

void MobileControls::StopListeningToLanguage() {
  if (LocalizationManager* loc = languageSource_.Get(); loc && languageSubscription_)
    loc->OnLanguageChanged.Unsubscribe(languageSubscription_);
  languageSource_.Reset();
  languageSubscription_ = 0;
}

// Places are written when arranging ends, not during the drag. The bar and the handles are moved
// to the end of their parents' children, above siblings added later such as the round hotbar
// slots.
void MobileControls::ToggleArrange() {
  arranging = !arranging;
  if (GameObject* bar = arrangeBar.Get()) {
    bar->SetActive(arranging);
    bar->SetAsLastSibling();
  }
  for (const auto& h : arrangeHandles)
    if (GameObject* go = h.Get()) {
      go->SetActive(arranging);
      go->SetAsLastSibling();
    }
  // A stick held at the switch would keep its value and pan the camera again once arranging ends.
  if (Joystick* j = joystick.Get()) j->Release();
  if (!arranging) SaveLayout();
}

void MobileControls::SaveLayout() {
  engine::Preferences& prefs = world().prefs();
  if (RectTransform* j = joyRt.Get()) {
    prefs.SetFloat(JoyXKey, j->anchoredPosition.x);
    prefs.SetFloat(JoyYKey, j->anchoredPosition.y);
  }
  if (RectTransform* a = actions.Get()) {
    prefs.SetFloat(ActionsXKey, a->anchoredPosition.x);
    prefs.SetFloat(ActionsYKey, a->anchoredPosition.y);
  }
  prefs.Save();
}

// The defaults are clamped as well, because a small area may not hold them, and are then stored
// over the player's places. Arrange mode stays as it is.
void MobileControls::ResetLayout() {
  if (RectTransform* j = joyRt.Get()) j->anchoredPosition = DefaultJoyPos;
  if (RectTransform* a = actions.Get()) a->anchoredPosition = {0, 0};
  ClampLayout();
  SaveLayout();
}

void MobileControls::ClampLayout() {
  RectTransform* a = area.Get();
  if (!a) return;
  const Vec2 size = a->size();
  // Clamping against an empty area would wreck the layout: at size 0 x 0 the stick would go to
  // (140, 140) and a default cluster offset to (570, -90). The clamp is owed instead and tried
  // again on a later frame.
  if (size.x < 1 || size.y < 1) {
    pendingClamp = true;
    return;
  }
  if (RectTransform* j = joyRt.Get()) j->anchoredPosition = ClampJoystick(j->anchoredPosition, size.x, size.y);
  if (RectTransform* c = actions.Get()) c->anchoredPosition = ClampClusterOffset(c->anchoredPosition, size.x, size.y);
}

// Runs on each frame of a standing overlay but clamps only when one is owed: after a build, after
// a change of screen size or after a try without a usable area.
void MobileControls::KeepLayoutOnScreen() {
  const render::Screen& s = render::Screen::Of(world());
  if (s.width != lastScreenW || s.height != lastScreenH) {
    lastScreenW = s.width;
    lastScreenH = s.height;
    pendingClamp = true;
  }
  RectTransform* a = area.Get();
  if (pendingClamp && a && a->size().x > 1) {
    // The flag is cleared before the call because ClampLayout may set it again when the height is
    // still missing; clearing it afterwards would lose that.
    pendingClamp = false;
    ClampLayout();
  }
}

void MobileControls::DragHandle::MoveBy(Vec2 screenDelta) {
  RectTransform* t = target.Get();
  if (!t) return;
  float scale = 1;
  // Pointer movement is in screen pixels and the position in canvas units, so it is divided by the
  // scale: 30 pixels at scale 0.5 move the target by 60. The lower limit of 0.01 prevents a
  // division by zero.
  if (auto* c = GetComponentInParent<ui::Canvas>()) scale = std::max(0.01f, c->rootCanvas()->scaleFactor());
  t->anchoredPosition += screenDelta / scale;
  if (clamp) clamp();
}

void MobileControls::DragHandle::OnDrag(ui::PointerEventData& e) { MoveBy(e.delta); }

}  // namespace tdw
