/*
 * Builds the code window entirely in code and then runs it. BuildRedeemPanel lays out the widgets
 * and fills the panel's handles, Start wires the two buttons, and Open supplies the player
 * component through which codes are sent. A click sends the trimmed text and starts a timer that
 * re-enables the button; the answer arrives on its own path, as a RedeemResultShown event that
 * ends in ShowResult. Widgets are held by handle and checked at each use, so an absent one is
 * skipped.
 */
#include "game/panels/market/RedeemPanelUI.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/panels/common/StyledInput.h"
#include "game/shell/InputBlocker.h"
#include "game/shell/LocalizedText.h"
#include "game/shell/ServerTextTranslator.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

// A tick or a cross in a disc, drawn once per window.
std::shared_ptr<render::Sprite> Mark(bool success) {
  return render::PixelSprite::Draw(48, 48, [success](int x, int y, int w, int h) {
    // Measured from the pixel's middle, so the offsets are symmetric: column 0 of 48 gives -23.5
    // and column 47 gives 23.5.
    const float cx = x + 0.5f - w / 2.0f, cy = y + 0.5f - h / 2.0f;
    const float r = std::sqrt(cx * cx + cy * cy);
    if (r > 23) return Color(0, 0, 0, 0);
    const Color disc = success ? Color(0.2f, 0.65f, 0.25f, 1) : Color(0.75f, 0.18f, 0.15f, 1);
    bool stroke;
    if (success) {
      // Two strokes: from (-11,0) down to (-3,-8), then up to (12,9).
      auto near = [&](float ax, float ay, float bx, float by) {
        // t is the pixel's projection onto the segment from a to b. Clamping it to 0..1 measures
        // pixels past an end against that end point, which rounds the stroke's tips.
        const float dx = bx - ax, dy = by - ay, t = std::clamp(((cx - ax) * dx + (cy - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
        const float px = ax + t * dx - cx, py = ay + t * dy - cy;
        // Compares squared distances, so no root is needed: under 9 means within 3 pixels of the
        // line, a stroke about 6 wide.
        return px * px + py * py < 9.0f;
      };
      stroke = near(-11, 0, -3, -8) || near(-3, -8, 12, 9);
    } else {
      // The two diagonals, cut off at 10 from the centre. At (5.5, 4.5) the difference is 1, so
      // the pixel is white; at (5.5, 0.5) the difference is 5 and the sum 6, so it stays disc.
      stroke = (std::abs(cx - cy) < 3.0f || std::abs(cx + cy) < 3.0f) && std::abs(cx) < 10 && std::abs(cy) < 10;
    }
    return stroke ? Color(1, 1, 1, 1) : disc;
  });
}

RectTransform* Box(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

ui::Text* Label(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos, engine::Vec2 size,
                int fontSize, Color color, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
  auto* t = Box(w, name, parent, pos, size)->gameObject().AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  // Labels take no raycasts, so a click on a button's caption reaches the button's image beneath
  // it.
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(engine::World& w, const char* name, engine::GameObject* parent, engine::Vec2 pos,
                       engine::Vec2 size, Color color, const std::string& text) {
  auto* rt = Box(w, name, parent, pos, size);
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = color;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  Label(w, "Label", &rt->gameObject(), {0, 0}, size, 16, Color(0.95f, 0.90f, 0.80f, 1))->text = text;
  return b;
}

}  // namespace

std::string RedeemPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

RedeemPanelUI* BuildRedeemPanel(engine::World& world) {
  engine::World::Scope scope(world);
  // A window that already exists is returned as it stands, so a repeated call builds nothing.
  if (auto* existing = world.FindObjectOfType<RedeemPanelUI>(true)) return existing;
  ui::Canvas* canvas = ui::CreateCanvas(world, "RedeemCanvas", 60);
  engine::GameObject* host = &canvas->gameObject();
  auto* panel = host->AddComponent<RedeemPanelUI>();
  auto* window = Box(world, "RedeemWindow", host, {0, 0}, {420, 250});
  auto* bg = window->gameObject().AddComponent<ui::Image>();
  bg->color = Color(0.11f, 0.09f, 0.07f, 0.96f);
  engine::GameObject* w = &window->gameObject();
  LocalizedText::Keep(Label(world, "Title", w, {0, 100}, {380, 34}, 22, Color(0.98f, 0.84f, 0.45f, 1)),
                      "REDEEM_PANEL_TITLE",
                      "Kod Kullan");
  auto* close = MakeButton(world, "RedeemClose", w, {188, 103}, {30, 30}, Color(0.55f, 0.16f, 0.12f, 1), "X");
  ui::InputField* input = StyledInput::Make(w, "RedeemCodeInput", {300, 38}, RedeemPanelUI::CharacterLimit, nullptr);
  RectTransform::Of(&input->gameObject())->anchoredPosition = {-50, 45};
  // The placeholder is localised only if it is a text; the cast gives null for another kind of
  // graphic or for none.
  if (auto* ph = dynamic_cast<ui::Text*>(input->placeholder.Get())) LocalizedText::Keep(ph, "REDEEM_PANEL_HINT",
                                                                                        "Promosyon ya da davet kodunu yaz");
  auto* send = MakeButton(world, "RedeemButton", w, {155, 45}, {90, 38}, Color(0.22f, 0.45f, 0.22f, 1), {});
  LocalizedText::Keep(send, "REDEEM_PANEL_BUTTON", "Kullan");
  auto* result = Box(world, "RedeemResult", w, {0, -45}, {380, 110});
  result->gameObject().AddComponent<ui::Image>()->color = Color(0, 0, 0, 0.35f);
  auto* icon = Box(world, "RedeemResultIcon", &result->gameObject(), {-160, 0}, {48, 48})->gameObject().AddComponent<ui::Image>();
  auto* text = Label(world, "RedeemResultText", &result->gameObject(), {30, 0}, {300, 100}, 16, Color(1, 1, 1, 1),
                     ui::TextAnchor::MiddleLeft);
  text->enableWordWrapping = true;
  // The root is the window, while the panel component sits on the canvas object above it. Hiding
  // the window therefore leaves the component itself active.
  panel->root = engine::Handle<engine::GameObject>(w);
  panel->closeButton = close;
  panel->codeInput = input;
  panel->redeemButton = send;
  panel->resultPanel = engine::Handle<engine::GameObject>(&result->gameObject());
  panel->resultText = text;
  panel->resultIcon = icon;
  panel->successSprite = Mark(true);
  panel->failSprite = Mark(false);
  return panel;
}

void RedeemPanelUI::Awake() {
  // The first panel to wake keeps the singleton; a later one leaves it alone.
  if (!world().GetSingleton<RedeemPanelUI>()) world().SetSingleton<RedeemPanelUI>(this);
  // The callback holds a bare this, so OnDestroy must reset the subscription.
  result_ = ViewEvent<RedeemResultShown>::Subscribe(world(), [this](const RedeemResultShown& e) {
    ShowResult(e.success, e.message);
  });
}

void RedeemPanelUI::Start() {
  // The listeners hold a handle instead of this, so a click after the panel is gone does nothing.
  engine::Handle<RedeemPanelUI> self(this);
  if (auto* b = closeButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->Hide();
    });
  if (auto* b = redeemButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->OnRedeemClicked();
    });
  if (auto* r = resultPanel.Get()) r->SetActive(false);
  Hide();
}

void RedeemPanelUI::OnDestroy() {
  result_.Reset();
  // Update can no longer report the loss of focus once the panel is destroyed, so a typing state
  // still set is released here.
  if (inputFocused_) InputBlocker::SetTypingIn(world(), false);
  world().ClearSingleton<RedeemPanelUI>(this);
}

void RedeemPanelUI::Update() {
  // Hotkeys stay quiet while the code field has the keyboard.
  if (auto* in = codeInput.Get(); in && in->isFocused() != inputFocused_) {
    // Reports changes only: once when the field gains focus and once when it loses it.
    inputFocused_ = in->isFocused();
    InputBlocker::SetTypingIn(world(), inputFocused_);
  }
}

bool RedeemPanelUI::IsOpen() const {
  auto* r = root.Get();
  return r && r->activeSelf();
}

void RedeemPanelUI::Open(PlayerRedeemOnline* redeem) {
  redeem_ = engine::Handle<PlayerRedeemOnline>(redeem);
  // Each opening starts with an empty field and no earlier answer. The button is not reset, so
  // reopening within the rest period still finds it disabled.
  if (auto* in = codeInput.Get()) in->SetTextWithoutNotify("");
  if (auto* r = resultPanel.Get()) r->SetActive(false);
  if (auto* r = root.Get()) r->SetActive(true);
}

void RedeemPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void RedeemPanelUI::OnRedeemClicked() {
  auto* redeem = redeem_.Get();
  auto* in = codeInput.Get();
  // Blank text leaves before the button is disabled, so it costs the player no waiting time.
  if (!redeem || !in || util::IsNullOrWhiteSpace(in->text())) return;
  if (auto* b = redeemButton.Get()) b->interactable = false;
  redeem->CmdRedeemCode(util::Trim(in->text()));
  // A pending timer would end the new rest early: with sends at 0 s and 1.5 s, the first timer
  // would fire at 2 s instead of 3.5 s.
  if (reenableTimer_) CancelInvoke(reenableTimer_);
  reenableTimer_ = Invoke([this] { ReenableButton(); }, ReenableSeconds);
}

void RedeemPanelUI::ReenableButton() {
  // Zero means that no timer is pending, which is what OnRedeemClicked tests before cancelling.
  reenableTimer_ = 0;
  if (auto* b = redeemButton.Get()) b->interactable = true;
}

void RedeemPanelUI::ShowResult(bool success, std::string_view message) {
  if (auto* r = resultPanel.Get()) r->SetActive(true);
  if (auto* t = resultText.Get()) {
    t->text = ServerTextTranslator::Translate(message);
    t->color = success ? successColor : failColor;
  }
  if (auto* i = resultIcon.Get()) i->sprite = success ? successSprite : failSprite;
}

}  // namespace tdw
