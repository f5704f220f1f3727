/*
 * Builds the minimap's sliding coordinate plate and turns the text typed in it into a move order
 * for the local ship. Build makes the objects, wires the listeners and ends with the plate closed;
 * Toggle and SetOpen then slide it. Submit, reached from the OK button or a field's submit event,
 * passes the text through CellCentre and hands the resulting world point to the ship's
 * ClickToMoveHandler, while Fail shows a notice and flashes the fields. The typing flag in
 * InputBlocker follows the fields' focus and has to be cleared on each way out: closing, a
 * successful move, disabling and destruction.
 */
#include "game/panels/maps/MinimapCoordinateInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/shell/AudioManager.h"
#include "game/shell/ClickToMoveHandler.h"
#include "game/shell/InputBlocker.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/Mask.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::Vec2;
using render::Color;
using ui::RectTransform;

namespace {

// Returns a view into the caller's text, so that text must outlive the result; blank input gives
// an empty view. The cast matters because isspace is undefined for negative char values, which the
// bytes of non-ASCII letters can be.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// The selected colour equals the normal one, so a button does not keep a different tint after it
// has been clicked.
ui::ColorBlock Colors(Color normal, Color pressed) {
  ui::ColorBlock c;
  c.normalColor = normal;
  c.highlightedColor = {1, 1, 1, 1};
  c.pressedColor = pressed;
  c.selectedColor = normal;
  return c;
}

// Buttons and input fields are hit through their image, so the raycast flag is set here for
// everything the drawer makes from pictures.
ui::Image* PointerImage(const std::string& name, RectTransform* parent, std::shared_ptr<render::Sprite> sprite) {
  ui::Image* img = MarketSkin::MakeImage(name, parent, std::move(sprite));
  img->raycastTarget = true;
  return img;
}

}  // namespace

// --- rules ---

Color MinimapCoordinateInput::ArrowPixel(int x, int y) {
  // Samples at the pixel's centre. The arrow is a triangle pointing right: 16 pixels to each side
  // of y = 22 at x = 5, narrowing to a tip at x = 27.
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  // Columns outside 5 to 27 keep this large distance and come out fully transparent, outline
  // included.
  float d = 99;
  if (px >= 5 && px <= 27) {
    // The distance to the slanted edge, negative inside. At x = 16 the half height is 16 * (1 - 11
    // / 22) = 8, so a point 10 above the middle has d = 2.
    d = std::fabs(py - 22) - 16 * (1 - (px - 5) / 22);
    d = std::max(d, 5 - px);
  }
  // Fill coverage: 1 from half a pixel inside the edge, 0 from half a pixel outside, which smooths
  // the edge.
  const float f = std::clamp(0.5f - d, 0.0f, 1.0f);
  const float g = std::clamp(py / 44, 0.0f, 1.0f);
  const Color fill{0.5882f + 0.4118f * g, 0.4392f + 0.4392f * g, 0.1569f + 0.3725f * g, 1};
  const Color outline{0.12f, 0.08f, 0.02f, 1};
  // The dark outline keeps alpha 0.9 up to d = 2 and fades out at d = 3; at d = 2.5 it is 0.45.
  // Where the fill covers more, the fill's alpha wins.
  const float alpha = std::max(f, 0.9f * std::clamp(3 - d, 0.0f, 1.0f));
  return {outline.r + (fill.r - outline.r) * f, outline.g + (fill.g - outline.g) * f,
          outline.b + (fill.b - outline.b) * f, alpha};
}

std::shared_ptr<render::Sprite> MinimapCoordinateInput::ArrowSprite() {
  // A function-local static, so the pixels are drawn once and the same sprite is handed out on
  // later calls.
  static const std::shared_ptr<render::Sprite> sArrow =
      render::PixelSprite::Draw(ArrowW, ArrowH, [](int x, int y, int, int) { return ArrowPixel(x, y); });
  return sArrow;
}

char32_t MinimapCoordinateInput::RowCharacter(char32_t c) {
  if (c == U'\u0130') c = U'I';
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  return c >= U'A' && c <= U'Z' ? c : 0;
}

std::variant<Vec2, MinimapCoordinateInput::Refusal> MinimapCoordinateInput::CellCentre(const OnlineSeaMap* map,
                                                                                      std::string_view columnText,
                                                                                      std::string_view rowText) {
  // The text is checked here in full although the fields filter typing, because this function
  // accepts any strings. Bad text, or no map, gives the INVALID key; well-formed text outside the
  // grid gives OUT_OF_MAP.
  columnText = Trim(columnText);
  std::string row(Trim(rowText));
  for (char& ch : row)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  int32_t column = 0;
  const char* end = columnText.data() + columnText.size();
  const auto parsed = std::from_chars(columnText.data(), end, column);
  // The whole text must be consumed: "07" reads as 7, while "7a" stops early and is refused. A
  // number too large for int32_t fails through ec.
  const bool columnOk = !columnText.empty() && parsed.ec == std::errc{} && parsed.ptr == end;
  const bool rowOk = row.size() == 2 && row[0] >= 'A' && row[0] <= 'Z' && row[1] >= 'A' && row[1] <= 'Z';
  if (!map || !columnOk || !rowOk) return Refusal{"MINIMAP_COORD_INVALID"};
  const SeaGridRecord& g = map->grid;
  const int index = OnlineSeaMap::RowToIndex(row);
  if (column < g.minColumn || column > g.maxColumn || index < OnlineSeaMap::RowToIndex(g.minRow) ||
      index > OnlineSeaMap::RowToIndex(g.maxRow))
    return Refusal{"MINIMAP_COORD_OUT_OF_MAP"};
  const MapBox b = map->MapBounds();
  const engine::Vec3 size = b.size();
  const float cellW = size.x / static_cast<float>(map->GetColumnCount());
  const float cellH = size.y / static_cast<float>(map->GetRowCount());
  // Half a cell is added to X and taken from Y, because columns are measured from their left edge
  // and rows from their top edge. With cells 10 wide and high, a corner at (30, 80) gives the
  // centre (35, 75).
  return Vec2{map->GetWorldXForColumn(column) + cellW / 2, map->GetWorldYForRowIndex(index) - cellH / 2};
}

std::string MinimapCoordinateInput::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

// Turns a top-left pixel rectangle with Y down into an offset from the plate's centre with Y up.
// The OK button's {124, 38, 46, 27} has its centre at (147, 51.5), which is (50.5, -8) from the
// middle of the plate and (63.125, -10) after scaling by 1.25.
void MinimapCoordinateInput::PlacePx(RectTransform* r, render::Rect px) {
  if (!r) return;
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = {(px.x + px.width / 2 - PlatePx.x / 2) * PlateScale,
                         (PlatePx.y / 2 - (px.y + px.height / 2)) * PlateScale};
  r->sizeDelta = {px.width * PlateScale, px.height * PlateScale};
}

// --- building ---

ui::InputField* MinimapCoordinateInput::MakeInput(const std::string& name, RectTransform* plate, render::Rect px,
                                                  std::shared_ptr<const ui::Font> font, bool digits, ui::Image** box) {
  engine::World& w = plate->gameObject().world();
  ui::Image* background = PointerImage(name, plate, nullptr);
  // Almost clear, so the plate picture shows through; FlashFields later tints this same image.
  background->color = BoxColor;
  RectTransform* boxRect = RectTransform::Of(&background->gameObject());
  PlacePx(boxRect, px);
  auto* area = RectTransform::Of(ui::CreateUiObject(w, "Text Area", &background->gameObject()));
  area->Stretch(2, 0, 2, 0);
  area->gameObject().AddComponent<ui::RectMask2D>();
  ui::Text* text = MarketSkin::MakeText("Text", area, font, 15, TextColor, ui::TextAnchor::MiddleCenter);
  RectTransform::Of(&text->gameObject())->Stretch();
  text->fontStyle = ui::FontStyle::Bold;
  text->enableAutoSizing = true;
  text->fontSizeMin = 9;
  text->fontSizeMax = 15;
  text->richText = false;
  ui::Text* placeholder =
      MarketSkin::MakeText("Placeholder", area, font, 13, {0.62f, 0.58f, 0.46f, 0.55f}, ui::TextAnchor::MiddleCenter);
  RectTransform::Of(&placeholder->gameObject())->Stretch();
  placeholder->text = digits ? "00" : "AA";
  auto* field = background->gameObject().AddComponent<ui::InputField>();
  field->targetGraphic = background;
  field->textComponent = text;
  field->placeholder = placeholder;
  field->lineType = ui::LineType::SingleLine;
  // Two characters are what the other rules count on: CellCentre wants exactly two row letters,
  // and the column field moves on at its second digit.
  field->characterLimit = 2;
  field->caretColor = TextColor;
  field->selectionColor = {1, 0.85f, 0.4f, 0.35f};
  if (digits) {
    field->contentType = ui::ContentType::IntegerNumber;
    field->onValidateInput = [](const std::string&, int, char32_t c) -> char32_t {
      return c >= U'0' && c <= U'9' ? c : 0;
    };
  } else {
    field->onValidateInput = [](const std::string&, int, char32_t c) { return RowCharacter(c); };
  }
  // The listeners hold a handle instead of this, so an event that arrives after the component is
  // gone does nothing.
  engine::Handle<MinimapCoordinateInput> self(this);
  field->onSubmit.AddListener([self](const std::string&) {
    if (auto* s = self.Get()) s->Submit();
  });
  if (digits)
    field->onValueChanged.AddListener([self](const std::string& value) {
      auto* s = self.Get();
      // The first digit leaves the keyboard here, so a column such as 7 can be typed alone; the
      // second sends it to the row field. The letters field is tested because it is built after
      // this one.
      if (!s || value.size() <= 1 || !s->lettersInput) return;
      if (s->keyboardMove_) s->StopRoutine(s->keyboardMove_);
      s->keyboardMove_ = s->StartRoutine(s->MoveKeyboardToRow());
    });
  *box = background;
  return field;
}

MinimapCoordinateInput* MinimapCoordinateInput::Build(RectTransform* panel, Vec2 p, float r,
                                                      std::shared_ptr<render::Sprite> platePicture,
                                                      std::shared_ptr<render::Sprite> okPicture,
                                                      std::shared_ptr<const ui::Font> font) {
  if (!panel) return nullptr;
  engine::World& w = panel->gameObject().world();
  const Vec2 size{PlatePx.x * PlateScale, PlatePx.y * PlateScale};
  // The drawer clips the plate: closed, it lies under the frame and only the arrow shows.
  auto* drawer = RectTransform::Of(ui::CreateUiObject(w, "CoordinateDrawer", &panel->gameObject()));
  drawer->gameObject().AddComponent<ui::RectMask2D>();
  // The drawer reaches from 4 units left of the open plate to the clip edge r. With p.x = 0 and r
  // = 100, left is -124.625, the centre -12.3125 and the width 224.625.
  const float left = p.x - size.x / 2 - 4;
  drawer->anchorMin = drawer->anchorMax = drawer->pivot = {0.5f, 0.5f};
  drawer->anchoredPosition = {(left + r) / 2, p.y};
  drawer->sizeDelta = {r - left, size.y + 8};

  ui::Image* plateImage = PointerImage("CoordinatePanel", drawer, std::move(platePicture));
  auto* plate = RectTransform::Of(&plateImage->gameObject());
  plate->anchorMin = plate->anchorMax = plate->pivot = {0.5f, 0.5f};
  // The plate's position was given relative to the panel; subtracting the drawer's centre makes it
  // relative to the drawer.
  plate->anchoredPosition = {p.x - drawer->anchoredPosition.x, 0};
  plate->sizeDelta = size;
  auto* c = plate->gameObject().AddComponent<MinimapCoordinateInput>();

  ui::Image* box = nullptr;
  c->numberInput = c->MakeInput("Number", plate, {49, 43, 31, 17}, font, true, &box);
  c->numberBox = box;
  c->lettersInput = c->MakeInput("Letters", plate, {84, 43, 31, 17}, font, false, &box);
  c->lettersBox = box;

  engine::Handle<MinimapCoordinateInput> self(c);
  ui::Image* okImage = PointerImage("OkButton", plate, std::move(okPicture));
  okImage->preserveAspect = true;
  PlacePx(RectTransform::Of(&okImage->gameObject()), {124, 38, 46, 27});
  auto* ok = okImage->gameObject().AddComponent<ui::Button>();
  ok->targetGraphic = okImage;
  ok->colors = Colors({0.9f, 0.9f, 0.9f, 1}, {0.7f, 0.7f, 0.7f, 1});
  ok->onClick.AddListener([self] {
    if (auto* s = self.Get()) s->Submit();
  });

  ui::Image* arrowImage = PointerImage("ToggleArrow", plate, ArrowSprite());
  PlacePx(RectTransform::Of(&arrowImage->gameObject()), {17, 33, 16, 22});
  auto* arrow = arrowImage->gameObject().AddComponent<ui::Button>();
  arrow->targetGraphic = arrowImage;
  arrow->colors = Colors({0.88f, 0.88f, 0.88f, 1}, {0.65f, 0.65f, 0.65f, 1});
  arrow->onClick.AddListener([self] {
    if (auto* s = self.Get()) s->Toggle();
  });

  c->Root = drawer;
  c->plateRect = plate;
  c->arrowRect = RectTransform::Of(&arrowImage->gameObject());
  c->openPos = plate->anchoredPosition;
  c->closedPos = c->openPos + Vec2{SlideDistance, 0};
  // Must come last: SetOpen reads the plate, arrow, fields and both positions assigned above.
  // Instant, so nothing slides when the panel first appears.
  c->SetOpen(false, true);
  return c;
}

// --- opening and closing ---

void MinimapCoordinateInput::Toggle() {
  UIAudioManager::PlayOpen();
  SetOpen(!isOpen, false);
}

// Opening does not focus a field here; SlideTo does that when the plate arrives, so an instant
// opening leaves the keyboard where it was.
void MinimapCoordinateInput::SetOpen(bool open, bool instant) {
  isOpen = open;
  // The arrow points the way the next press will move the plate: right while open, mirrored to the
  // left while closed.
  if (RectTransform* a = arrowRect.Get()) a->gameObject().transform().localScale.x = open ? 1.0f : -1.0f;
  for (auto* f : {numberInput.Get(), lettersInput.Get()})
    if (f) f->interactable = open;
  if (!open) {
    auto& events = ui::EventSystem::Of(world());
    engine::GameObject* selected = events.currentSelectedGameObject();
    // Only a selection on one of the two own fields is dropped; another selected object keeps it.
    if (selected && ((numberInput && selected == &numberInput->gameObject()) ||
                     (lettersInput && selected == &lettersInput->gameObject())))
      events.SetSelectedGameObject(nullptr);
    InputBlocker::SetTypingIn(world(), false);
  }
  // A running slide is stopped first, otherwise two routines would write the plate's position in
  // turn.
  if (slide) StopRoutine(slide);
  slide = 0;
  const Vec2 target = open ? openPos : closedPos;
  RectTransform* plate = plateRect.Get();
  if (!plate) return;
  if (instant || !isActiveAndEnabled()) {
    plate->anchoredPosition = target;
    return;
  }
  slide = StartRoutine(SlideTo(target));
}

engine::Routine MinimapCoordinateInput::SlideTo(Vec2 target) {
  // Starts from where the plate is now, so a toggle in mid-slide turns round without a jump. Each
  // slide takes the full 0.18 s, whatever distance is left.
  const Vec2 start = plateRect ? plateRect->anchoredPosition : target;
  float t = 0;
  while (t < 1) {
    co_await engine::NextFrame();
    t += static_cast<float>(world().time().unscaledDeltaTime) / SlideSeconds;
    // Fetched again each frame, since the plate can be destroyed while the routine waits.
    RectTransform* plate = plateRect.Get();
    if (!plate) co_return;
    // Fast at first, then slowing: at half the time e is 0.75, about 122.6 of the 163.5 units. The
    // clamp keeps a long last frame from overshooting.
    const float e = SlideEase(std::min(t, 1.0f));
    plate->anchoredPosition = start + (target - start) * e;
  }
  if (RectTransform* plate = plateRect.Get()) plate->anchoredPosition = target;
  slide = 0;
  if (isOpen) GiveKeyboard(numberInput.Get());
}

void MinimapCoordinateInput::GiveKeyboard(ui::InputField* field) {
  if (!field) return;
  ui::EventSystem::Of(world()).SetSelectedGameObject(&field->gameObject());
  field->ActivateInputField();
}

engine::Routine MinimapCoordinateInput::MoveKeyboardToRow() {
  // Waits a frame so the focus changes after the number field has finished its own change event.
  co_await engine::NextFrame();
  keyboardMove_ = 0;
  GiveKeyboard(lettersInput.Get());
}

// The fields set the typing flag as they gain and lose the keyboard.
void MinimapCoordinateInput::Update() {
  const bool number = numberInput && numberInput->isFocused();
  const bool letters = lettersInput && lettersInput->isFocused();
  const bool lost = (numberFocused_ && !number) || (lettersFocused_ && !letters);
  const bool gained = (!numberFocused_ && number) || (!lettersFocused_ && letters);
  numberFocused_ = number;
  lettersFocused_ = letters;
  // Lost is handled before gained. When the keyboard passes from one field to the other within a
  // frame both are true, and the reverse order would leave the flag off while the player types.
  if (lost) InputBlocker::SetTypingIn(world(), false);
  if (gained) InputBlocker::SetTypingIn(world(), true);
}

// Update does not run once the component is disabled, so the flag is cleared here or it could stay
// set.
void MinimapCoordinateInput::OnDisable() { InputBlocker::SetTypingIn(world(), false); }
void MinimapCoordinateInput::OnDestroy() { InputBlocker::SetTypingIn(world(), false); }

// --- jumping ---

void MinimapCoordinateInput::Submit() {
  const std::string column = numberInput ? numberInput->text() : std::string();
  const std::string row = lettersInput ? lettersInput->text() : std::string();
  const auto cell = CellCentre(OnlineSeaMap::Instance(), column, row);
  // The text is judged before the ship is looked up, so a bad coordinate is reported even when
  // there is no ship to move.
  if (const auto* refusal = std::get_if<Refusal>(&cell)) {
    Fail(refusal->key == "MINIMAP_COORD_INVALID" ? L(refusal->key, "Geçersiz koordinat.")
                                                  : L(refusal->key, "Bu koordinat haritada yok."));
    return;
  }
  net::NetworkIdentity* local = net::NetworkClient::For(world()).localPlayer();
  ClickToMoveHandler* handler = local && local->Owner() ? local->Owner()->GetComponent<ClickToMoveHandler>() : nullptr;
  if (!handler) {
    Fail(L("MINIMAP_COORD_CANNOT_MOVE", "Şu an hareket edemezsin."));
    return;
  }
  switch (handler->TryMoveToWorld(std::get<Vec2>(cell))) {
    case CoordMoveResult::CannotMove: Fail(L("MINIMAP_COORD_CANNOT_MOVE", "Şu an hareket edemezsin.")); return;
    case CoordMoveResult::Land: Fail(L("MINIMAP_COORD_LAND", "Bu koordinatta ada var, oraya gidilemez.")); return;
    case CoordMoveResult::Moved:
      // The keyboard steers the game again; the drawer stays open with its text.
      ui::EventSystem::Of(world()).SetSelectedGameObject(nullptr);
      // Cleared at once instead of waiting for the next Update to notice the lost focus.
      InputBlocker::SetTypingIn(world(), false);
      return;
  }
}

void MinimapCoordinateInput::Fail(std::string_view message) {
  if (auto* notices = world().FindObjectOfType<RewardMessageUI>(true)) notices->ShowSimple(message);
  // A repeated failure restarts the flash from its first red phase. The notice above is shown even
  // when the component is inactive and cannot flash.
  if (flash) StopRoutine(flash);
  flash = 0;
  if (isActiveAndEnabled()) flash = StartRoutine(FlashFields());
}

engine::Routine MinimapCoordinateInput::FlashFields() {
  auto paint = [this](Color c) {
    for (auto* box : {numberBox.Get(), lettersBox.Get()})
      if (box) box->color = c;
  };
  // Two flashes of 0.12 s red and 0.1 s normal, 0.44 s in all, on real time. Each round ends on
  // BoxColor, so a finished flash leaves the fields as they were built.
  for (int i = 0; i < 2; ++i) {
    paint(FlashColor);
    co_await engine::WaitSecondsRealtime(0.12);
    paint(BoxColor);
    co_await engine::WaitSecondsRealtime(0.1);
  }
  flash = 0;
}

}  // namespace tdw
