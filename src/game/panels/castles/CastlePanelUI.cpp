/*
 * Builds the castle window, its details pane and its top bar button in code, and redraws them from
 * CastleDatabase and the local player's PlayerCastleOnline. One event creates the panel when the
 * local player starts; another sets a dirty flag that Update turns into a Refresh while the window
 * is open. Purchase, removal and activation buttons only call the player's Cmd methods, so their
 * results appear with a later redraw. Slots are numbered through all castles, three to a castle,
 * so slot / 3 is the castle. detailsCastle and selectedSlot decide what the details pane shows and
 * which slot an activation fills.
 */
#include "game/panels/castles/CastlePanelUI.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/CastleViewEvents.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/common/UiCopy.h"
#include "game/panels/common/CodeBuiltUi.h"
#include "game/panels/hud/TopBarLayout.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/shell/AudioManager.h"
#include "game/shell/LocalizedText.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Shadow.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::Vec2;
using render::Color;

constexpr Color kRowColor{0.3f, 0.17f, 0.08f, 0.92f};
constexpr Color kRowSelected{0.55f, 0.36f, 0.12f, 0.95f};
constexpr Color kEmptyUnbought{0.5f, 0.45f, 0.35f, 1};
constexpr Color kIconBox{0.08f, 0.06f, 0.05f, 1};

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Formats the translated pattern, then the built-in one if that fails, and as a last resort
// returns the built-in text unformatted. A translation with a broken placeholder therefore still
// shows its number: "Slot Satın Al ({0})" with "1.500" gives "Slot Satın Al (1.500)".
std::string Fill(std::string_view pattern, std::string_view fallback, const std::string& arg) {
  const util::FormatArg args[] = {util::FormatArg(arg)};
  if (auto r = util::TryFormat(pattern, args)) return *r;
  if (auto r = util::TryFormat(fallback, args)) return *r;
  return std::string(fallback);
}

}  // namespace

// ---- creation ----

void CastlePanelUI::InstallClientScene(engine::World& world) {
  // The subscriptions are kept in a service of the world, one set per world. A second call finds
  // `started` active and leaves, so no event is handled twice.
  struct Listeners {
    ViewSubscription started, dirty;
  };
  auto& l = world.Service<Listeners>();
  if (l.started.Active()) return;
  l.started = ViewEvent<CastleLocalPlayerStarted>::Subscribe(world, [](const CastleLocalPlayerStarted&) { EnsureCreated(); });
  l.dirty = ViewEvent<CastlePanelDirty>::Subscribe(world, [](const CastlePanelDirty&) { MarkDirty(); });
}

// May be called on every local player start: it leaves at once if a panel exists. Without a world,
// an active database or the top panel nothing is made, and the next start event tries again.
void CastlePanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  const CastleDatabase* db = CastleDatabase::Load();
  if (!db || !db->active) return;
  TopPanelUI* top = TopPanelUI::Find(*w);
  if (!top) return;
  GameObject* canvasObject = ui::OutermostCanvasObject(top->Owner());
  if (!canvasObject) return;
  GameObject* go = ui::CreateUiObject(*w, "CastlePanelUI", canvasObject);
  // The panel object fills the whole canvas, so the window centred in it is centred on the canvas.
  ui::RectTransform::Of(go)->Stretch();
  go->AddComponent<CastlePanelUI>();
}

void CastlePanelUI::MarkDirty() {
  // Only sets a flag, so several changes in one frame cost a single redraw. A mark made while the
  // window is closed waits until it is open.
  if (auto* p = Instance()) p->dirty = true;
}

void CastlePanelUI::Awake() {
  // Registered before Build, so Instance() already finds the panel while its parts are being made.
  world().SetSingleton<CastlePanelUI>(this);
  Build();
}

void CastlePanelUI::OnDestroy() { world().ClearSingleton<CastlePanelUI>(this); }

void CastlePanelUI::Update() {
  if (dirty && IsOpen()) {
    // Cleared before the redraw, so a mark set during Refresh is kept for the next frame.
    dirty = false;
    Refresh();
  }
  // The hint must be visible exactly while the details are hidden. Equal states mean that one of
  // the two has just changed, and only then is SetActive called.
  if (ui::Text* hint = hintText.Get(); hint && hint->Owner()->activeSelf() == DetailsOpen())
    hint->Owner()->SetActive(!DetailsOpen());
}

// One pixel of the 64 x 64 plus icon: a gold disc with a dark plus, a lighter rim, and nothing
// outside radius 29. The half-pixel shift keeps it symmetric, as pixels 31 and 32 lie at -0.5 and
// +0.5. Pixel (32, 32) falls in both bars and is dark, (57, 32) has a radius of about 25.5 and is
// rim, and (0, 0) at about 44.5 is clear.
Color CastlePanelUI::PlusPixel(int x, int y) {
  const float dx = static_cast<float>(x) + 0.5f - 32, dy = static_cast<float>(y) + 0.5f - 32;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r < 24) {
    const bool plus = (std::fabs(dx) < 15 && std::fabs(dy) < 4) || (std::fabs(dx) < 4 && std::fabs(dy) < 15);
    return plus ? Color{0.25f, 0.16f, 0.05f, 1} : Color{0.8f, 0.6f, 0.18f, 1};
  }
  if (r < 29) return {0.92f, 0.72f, 0.25f, 1};
  return {0, 0, 0, 0};
}

// The order matters: the font is taken before the first label is made, since Label reads it, and
// plusSprite is drawn before the closing Refresh, which uses it for slots without a skill.
void CastlePanelUI::Build() {
  TopPanelUI* top = TopPanelUI::Find(world());
  // The font comes from the first text found in the top panel, inactive ones included, so the
  // window matches the bar.
  if (top)
    if (auto* t = top->Owner()->GetComponentInChildren<ui::Text>(true)) font = t->font;
  plusSprite = render::PixelSprite::Draw(64, 64, [](int x, int y, int, int) { return PlusPixel(x, y); });
  BuildTopBarButton();

  const CastleDatabase* db = CastleDatabase::Load();
  GameObject* window = CodeBuiltUi::CentredRect(Owner(), "CastleWindow", {0, 0}, {W, H});
  auto* bg = window->AddComponent<ui::Image>();
  // A missing database, an empty path and a picture that does not load all end in the plain dark
  // fill.
  if (auto sprite = db && !db->panelBackground.empty() ? render::PixelSprite::LoadPicture(db->panelBackground) : nullptr) {
    bg->sprite = sprite;
    bg->color = Color::White();
  } else {
    bg->color = {DarkPanel.r, DarkPanel.g, DarkPanel.b, 1};  // opaque over the sea and the HUD
  }
  window->AddComponent<DraggablePanelLite>();
  root = window;

  auto text = [this](GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, Color color,
                     ui::TextAnchor align) { return Label(parent, name, pos, size, fontSize, color, align); };
  // Light on the dark frame, with a dark rim for the lighter parts of the picture.
  auto* title = text(window, "Title", {-350, 228.5f}, {230, 50}, 30, Cream, ui::TextAnchor::MiddleCenter);
  title->fontStyle = ui::FontStyle::Bold;
  title->outlineShare = 0.15f;
  title->outlineColor = Color::Black();
  windowTitle = title;
  // One close button: it closes the open details first, then the window.
  GameObject* closeButton = CodeBuiltUi::CentredRect(window, "Close", {474, 255.5f}, {28, 28});
  {
    auto* b = closeButton->AddComponent<ui::Button>();
    b->targetGraphic = CodeBuiltUi::Paint(closeButton, Color{0.45f, 0.08f, 0.05f, 1}, true);
    // Hiding the details leaves detailsCastle and selectedSlot as they were; Refresh skips the
    // pane by its active state, and Update brings the hint back.
    b->onClick.AddListener([this] {
      if (DetailsOpen()) {
        if (auto* g = details.Get()) g->SetActive(false);
        return;
      }
      Close();
    });
    text(closeButton, "X", {0, 0}, {28, 28}, 18, Cream, ui::TextAnchor::MiddleCenter)->text = "X";
  }

  // Above the boxes, where the details open: what a click on a slot does.
  auto* hint = text(window, "Hint", {0, 40}, {760, 80}, 20, Cream, ui::TextAnchor::MiddleCenter);
  hint->enableWordWrapping = true;
  hintText = hint;

  for (int c = 0; c < 3; ++c) {
    // The box centres stand at x = -322, 0 and 322; with a width of 312 that leaves 10 units
    // between neighbours.
    GameObject* box = CodeBuiltUi::CentredRect(window, "Castle" + std::to_string(c), {-322.0f + 322.0f * static_cast<float>(c), -189.5f}, {312, 150});
    CodeBuiltUi::Paint(box, DarkPanel, true);
    castleNames[static_cast<size_t>(c)] = text(box, "Name", {0, 58}, {312, 26}, 18, Cream, ui::TextAnchor::MiddleCenter);
    for (int k = 0; k < 3; ++k) {
      // The slot's number across all castles: the third cell (k = 2) of castle 1 is slot 5, and 5
      // / 3 gives castle 1 back in the click handler.
      const int n = 3 * c + k;
      const float x = -98.0f + 98.0f * static_cast<float>(k);
      GameObject* cell = CodeBuiltUi::CentredRect(box, "Slot" + std::to_string(n), {x, 2}, {78, 78});
      cellFrames[static_cast<size_t>(n)] = CodeBuiltUi::Paint(cell, Color{0.1f, 0.08f, 0.06f, 1}, true);
      auto* button = cell->AddComponent<ui::Button>();
      button->targetGraphic = cellFrames[static_cast<size_t>(n)].Get();
      // `n` is captured by value, so each cell keeps its own number after the loop has moved on.
      button->onClick.AddListener([this, n] { OpenDetails(n / 3, n); });
      cellTips[static_cast<size_t>(n)] = cell->AddComponent<ItemTooltipTrigger>();
      auto* icon = CodeBuiltUi::CentredRect(cell, "Icon", {0, 0}, {62, 62})->AddComponent<ui::Image>();
      icon->preserveAspect = true;
      // The icon takes no raycasts, so the pointer hits the cell itself, which carries the button
      // and the tooltip trigger.
      icon->raycastTarget = false;
      cellIcons[static_cast<size_t>(n)] = icon;
      GameObject* levelBox = CodeBuiltUi::CentredRect(box, "LevelBox", {x, -56}, {70, 24});
      CodeBuiltUi::Paint(levelBox, Color{0, 0, 0, 0.85f}, false)->raycastTarget = false;
      cellLevels[static_cast<size_t>(n)] = text(levelBox, "Level", {0, 0}, {70, 24}, 16, Cream, ui::TextAnchor::MiddleCenter);
    }
  }
  BuildDetails(window);
  // Must come after BuildDetails: later siblings draw on top, and the details frame would
  // otherwise cover the button that closes it.
  closeButton->SetAsLastSibling();  // over the details' header
  window->SetActive(false);
  // Fills the texts that need no open details; if the local player is not there yet it does
  // nothing, and Toggle refreshes again on opening.
  Refresh();
}

ui::Text* CastlePanelUI::Label(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize,
                               Color color, ui::TextAnchor align) {
  return CodeBuiltUi::Label(parent, name, pos, size, font, fontSize, color, align);
}

// Builds three slot rows on the left and six skill rows on the right, once for all castles. Their
// handlers work out the slot or skill from detailsCastle at the moment of the click, so the same
// rows serve whichever castle is shown.
void CastlePanelUI::BuildDetails(GameObject* window) {
  auto text = [this](GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize, Color color,
                     ui::TextAnchor align) { return Label(parent, name, pos, size, fontSize, color, align); };
  // Small buttons: a dark frame with an outline and a centred label.
  auto small = [&](GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, std::function<void()> onClick,
                   engine::Handle<ui::Text>& label) {
    GameObject* go = CodeBuiltUi::CentredRect(parent, name, pos, size);
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = CodeBuiltUi::Paint(go, Color{0.1f, 0.07f, 0.04f, 1}, true);
    b->colors.highlightedColor = {1.3f, 1.2f, 1, 1};
    b->colors.disabledColor = {0.55f, 0.55f, 0.55f, 0.8f};
    b->onClick.AddListener(std::move(onClick));
    // The font size follows the button's height: the slot buttons, 30 high, get 14 and the skill
    // buttons, 22 high, get 12. That size is also the upper limit when the label shrinks.
    label = text(go, "Label", {0, 0}, {size.x - 8, size.y}, size.y >= 28 ? 14.0f : 12.0f, Cream, ui::TextAnchor::MiddleCenter);
    // Long labels with their prices shrink to fit instead of losing their ends.
    label->enableAutoSizing = true;
    label->fontSizeMax = label->fontSize;
    label->fontSizeMin = 9;
    return b;
  };

  // The details frame ends a few units above the castle boxes, clear of their names; its rows
  // keep their places in the window (each stands kLift lower in the lifted frame).
  constexpr float kLift = 3;
  // The frame's lower edge lies at 73 - 183 = -110, and the boxes' upper edge at -189.5 + 75 =
  // -114.5. Unlifted, it would reach -116 and overlap them. The first slot row stays put: 73 + 99
  // equals 70 + 102.
  GameObject* d = CodeBuiltUi::CentredRect(window, "Details", {0, 70 + kLift}, {930, 372 - 2 * kLift});
  CodeBuiltUi::Paint(d, Wood, true);
  details = d;
  GameObject* header = CodeBuiltUi::CentredRect(d, "Header", {0, 170 - kLift}, {926, 32});
  CodeBuiltUi::Paint(header, Color{0.04f, 0.03f, 0.02f, 0.95f}, false);
  detailsTitle = text(header, "Title", {-250, 0}, {420, 30}, 19, Cream, ui::TextAnchor::MiddleLeft);

  for (int k = 0; k < 3; ++k) {
    SlotRow& row = slotRows[static_cast<size_t>(k)];
    GameObject* r = CodeBuiltUi::CentredRect(d, "SlotRow" + std::to_string(k), {-232, 102.0f - kLift - 112.0f * static_cast<float>(k)}, {446, 104});
    row.background = CodeBuiltUi::Paint(r, kRowColor, true);
    auto* select = r->AddComponent<ui::Button>();
    select->targetGraphic = row.background.Get();
    // detailsCastle is negative while no castle has been chosen, and a slot number worked out from
    // it would be meaningless.
    select->onClick.AddListener([this, k] {
      if (detailsCastle >= 0) SelectSlot(k + 3 * detailsCastle);
    });
    GameObject* iconBox = CodeBuiltUi::CentredRect(r, "IconBox", {-170, 8}, {72, 72});
    // Neither the box nor the icon in it takes raycasts, so a click on the picture selects the row
    // like a click beside it.
    CodeBuiltUi::Paint(iconBox, kIconBox, true)->raycastTarget = false;
    auto* icon = CodeBuiltUi::CentredRect(iconBox, "Icon", {0, 0}, {60, 60})->AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    row.icon = icon;
    row.level = text(r, "Level", {-170, -40}, {72, 20}, 15, Cream, ui::TextAnchor::MiddleCenter);
    auto* info = text(r, "Info", {45, 24}, {330, 50}, 13, Cream, ui::TextAnchor::UpperLeft);
    info->enableWordWrapping = true;
    row.info = info;
    // The player's component is looked up at the click and not kept, so a player object that is
    // gone or replaced since Build does no harm. The slot's new level is not written here.
    row.buy = small(r, "BuySlot", {10, -28}, {230, 30}, [this, k] {
      if (auto* c = LocalCastle(); c && detailsCastle >= 0) c->CmdBuySlotLevel(k + 3 * detailsCastle);
    }, row.buyLabel);
    row.remove = small(r, "Remove", {170, -28}, {76, 30}, [this, k] {
      if (auto* c = LocalCastle(); c && detailsCastle >= 0) c->CmdRemove(k + 3 * detailsCastle);
    }, row.removeLabel);
  }

  for (int k = 0; k < 6; ++k) {
    SkillRow& row = skillRows[static_cast<size_t>(k)];
    GameObject* r = CodeBuiltUi::CentredRect(d, "SkillRow" + std::to_string(k), {232, 128.0f - kLift - 56.0f * static_cast<float>(k)}, {446, 52});
    // The row's object is kept because Refresh hides the rows that the shown castle has no skill
    // for.
    row.row = r;
    row.background = CodeBuiltUi::Paint(r, kRowColor, true);
    GameObject* iconBox = CodeBuiltUi::CentredRect(r, "IconBox", {-198, 0}, {46, 46});
    CodeBuiltUi::Paint(iconBox, kIconBox, false)->raycastTarget = false;
    auto* icon = CodeBuiltUi::CentredRect(iconBox, "Icon", {0, 0}, {42, 42})->AddComponent<ui::Image>();
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    row.icon = icon;
    row.level = text(r, "Level", {-152, 0}, {40, 18}, 13, Cream, ui::TextAnchor::MiddleCenter);
    auto* name = text(r, "Name", {-40, 13}, {178, 20}, 14, Gold, ui::TextAnchor::MiddleLeft);
    name->enableAutoSizing = true;
    name->fontSizeMin = 9;
    name->fontSizeMax = 14;
    row.name = name;
    auto* desc = text(r, "Desc", {-40, -10}, {178, 26}, 11, Color{1, 0.93f, 0.25f, 1}, ui::TextAnchor::UpperLeft);
    desc->enableWordWrapping = true;
    row.desc = desc;
    row.tip = r->AddComponent<ItemTooltipTrigger>();
    // Row k stands for the k-th skill of the shown castle.
    auto skillOf = [this, k] {
      // Walks the skills in database order, the same order in which Refresh fills the rows, so a
      // button acts on the skill its row displays. `seen` counts only skills of the shown castle:
      // with castles 0, 1, 0, 1, castle 1 and k = 1, index 1 is passed over (seen 0) and index 3
      // is returned. The result is -1 when there is no such skill.
      const CastleDatabase* db = CastleDatabase::Load();
      if (!db || detailsCastle < 0) return -1;
      int seen = 0;
      for (int i = 0; i < db->SkillCount(); ++i)
        if (db->skills[static_cast<size_t>(i)].castle == detailsCastle && seen++ == k) return i;
      return -1;
    };
    row.buy = small(r, "BuySkill", {150, 12}, {136, 22}, [this, skillOf] {
      const int s = skillOf();
      if (auto* c = LocalCastle(); c && s >= 0) c->CmdBuySkillLevel(s);
    }, row.buyLabel);
    row.activate = small(r, "Activate", {150, -12}, {136, 22}, [this, skillOf] {
      const int s = skillOf();
      // An activation needs a target slot as well as a skill: the skill goes to selectedSlot,
      // which the slot rows and the cells of the castle boxes set.
      if (auto* c = LocalCastle(); c && s >= 0 && selectedSlot >= 0) c->CmdActivate(s, selectedSlot);
    }, row.activateLabel);
  }
  d->SetActive(false);
}

// Makes the opening button from a copy of the trophy button, so it shares that button's look.
// Without a trophy button none is made.
void CastlePanelUI::BuildTopBarButton() {
  TopPanelUI* top = TopPanelUI::Find(world());
  ui::Button* trophy = top ? top->trophyButton.Get() : nullptr;
  if (!trophy) return;
  GameObject* bar = top->ButtonBar();
  GameObject* button = UiCopy::Copy(trophy->Owner(), bar, "CastleButton");
  if (!button) return;
  // The copy is placed three button steps to the left of the trophy button, a step being its width
  // plus 14.8. With a width of 60 that is 3 x 74.8 = 224.4 units.
  auto* from = ui::RectTransform::Of(trophy->Owner());
  auto* to = ui::RectTransform::Of(button);
  if (from && to)
    to->anchoredPosition = {from->anchoredPosition.x - 3 * (from->sizeDelta.x + 14.8f), from->anchoredPosition.y};
  if (auto* b = button->GetComponent<ui::Button>()) {
    // Listeners carried over from the trophy button have to go first, or a click could open the
    // trophy room as well.
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { Toggle(); });
  }
  TopBarLayout::Ensure(top);
  const CastleDatabase* db = CastleDatabase::Load();
  TopBarLayout::SetButtonIcon(button, db && !db->buttonIcon.empty() ? render::PixelSprite::LoadPicture(db->buttonIcon) : nullptr);
  // A LocalizedText left in the copy would go on standing for the source button's text. Inactive
  // children are searched too.
  for (auto* loc : button->GetComponentsInChildren<LocalizedText>(true)) world().Destroy(loc);
  // A trigger that came with the copy is reused, so the button never ends up with two tooltips.
  auto* tip = button->GetComponent<ItemTooltipTrigger>();
  if (!tip) tip = button->AddComponent<ItemTooltipTrigger>();
  tip->SetContent(L("CASTLE_TITLE", "Kaleler"), L("CASTLE_BUTTON_TIP", "Geminin kalelerine yetenek yerleştir."));
  openButton = button;
}

// ---- opening and closing ----

bool CastlePanelUI::IsOpen() const {
  // Also false when the window was never built or its object has been destroyed.
  auto* r = root.Get();
  return r && r->activeSelf();
}

bool CastlePanelUI::DetailsOpen() const {
  auto* d = details.Get();
  return d && d->activeSelf();
}

// Open and Close both go through here, so showing and hiding the window each play their sound
// once, and asking for the state it already has does nothing.
void CastlePanelUI::Toggle() {
  GameObject* r = root.Get();
  if (!r) return;
  if (r->activeSelf()) {
    r->SetActive(false);
    UIAudioManager::PlayClose();
    return;
  }
  r->SetActive(true);
  r->SetAsLastSibling();
  // The window reopens without the details it was last left with. This comes before Refresh, which
  // would otherwise fill the pane too.
  if (auto* d = details.Get()) d->SetActive(false);
  UIAudioManager::PlayOpen();
  Refresh();
}

void CastlePanelUI::Open() {
  if (!IsOpen()) Toggle();
}

void CastlePanelUI::Close() {
  if (IsOpen()) Toggle();
}

// `slot` is the number across all castles and must belong to `castle`. The pane is activated
// before Refresh, because Refresh leaves out a pane that is not active.
void CastlePanelUI::OpenDetails(int castle, int slot) {
  detailsCastle = castle;
  selectedSlot = slot;
  if (auto* d = details.Get()) d->SetActive(true);
  Refresh();
}

void CastlePanelUI::SelectSlot(int slot) {
  // The redraw moves the highlight and decides anew which Activate buttons can be pressed, as both
  // depend on the selected slot.
  selectedSlot = slot;
  Refresh();
}

// ---- texts ----

std::string CastlePanelUI::CastleName(int castle) {
  const CastleDatabase* db = CastleDatabase::Load();
  // An index out of range, or a missing database, still looks up a key made from the number and
  // falls back to an empty name.
  if (!db || castle < 0 || castle >= CastleDatabase::CastleCount) return L("CASTLE_NAME_" + std::to_string(castle), "");
  const auto& c = db->castles[static_cast<size_t>(castle)];
  // The key is built with invariant upper case, so it does not depend on the language: "iron"
  // becomes "IRON" and not the Turkish "İRON", which would match no such key.
  return L("CASTLE_NAME_" + util::ToUpperInvariant(c.id), c.displayName);
}

std::string CastlePanelUI::SkillName(int skill) {
  const CastleDatabase* db = CastleDatabase::Load();
  const CastleDatabase::Skill* s = db ? db->GetSkill(skill) : nullptr;
  return s ? L("CASTLE_SKILL_" + util::ToUpperInvariant(s->id), s->displayName) : std::string();
}

std::string CastlePanelUI::SkillDesc(int skill, int level) {
  const CastleDatabase* db = CastleDatabase::Load();
  const CastleDatabase::Skill* s = db ? db->GetSkill(skill) : nullptr;
  if (!s) return {};
  // Level 0 is described with the values of level 1, so a skill not yet bought shows what its
  // first level gives.
  const float v = CastleDatabase::ValueAt(s, std::max(level, 1));
  // Whole values are written without decimals and others with at most two: 12 stays 12, and 12.125
  // is cut to two places.
  const std::string number = util::ToText(v, v == std::floor(v) ? "0" : "0.##");
  // The database's own description serves both as the text for a missing translation and as the
  // pattern if the translated one cannot be formatted.
  return Fill(L("CASTLE_DESC_" + util::ToUpperInvariant(s->id), s->description), s->description, number);
}

std::string CastlePanelUI::Pearls(int64_t amount) {
  // Groups thousands in the current number culture, then turns commas into dots: "1,500,000"
  // becomes "1.500.000".
  return util::ReplaceAll(util::ToText(amount, "N0", LocalizationManager::CurrentNumberCulture()), ",", ".");
}

// ---- redraw ----

PlayerCastleOnline* CastlePanelUI::LocalCastle() const {
  // Null until there is a local player, and also when that player's object has no castle
  // component; callers have to test for it.
  auto* id = net::NetworkClient::For(world()).localPlayer();
  return id ? id->Owner()->GetComponent<PlayerCastleOnline>() : nullptr;
}

// Writes the whole window anew from the database and the player's state, changing neither. The
// title, castle boxes and cells are redrawn on each call, the details only while they are open.
// Without database, player or window it returns and the old contents stay.
void CastlePanelUI::Refresh() {
  const CastleDatabase* db = CastleDatabase::Load();
  PlayerCastleOnline* c = LocalCastle();
  if (!db || !c || !root.Get()) return;
  constexpr int max = CastleDatabase::MaxLevel;
  auto levelText = [](int level) { return std::to_string(level) + "/" + std::to_string(max); };
  // Falls back to the plus sprite when the skill is unknown, has no icon path or its picture does
  // not load. Callers pass -1 for an empty slot.
  auto iconOf = [&](int skill) {
    const CastleDatabase::Skill* s = db->GetSkill(skill);
    auto sprite = s && !s->icon.empty() ? render::PixelSprite::LoadPicture(s->icon) : nullptr;
    return sprite ? sprite : plusSprite;
  };

  if (auto* t = windowTitle.Get()) t->text = L("CASTLE_TITLE", "Kaleler");
  if (auto* t = hintText.Get())
    t->text = L("CASTLE_PICK_SLOT_HINT", "Bir yuvaya tıkla: o kalenin yuvaları ve yetenekleri burada açılır.");
  for (int i = 0; i < 3; ++i)
    if (auto* t = castleNames[static_cast<size_t>(i)].Get()) t->text = CastleName(i);
  for (int n = 0; n < PlayerCastleOnline::SlotCount; ++n) {
    const auto at = static_cast<size_t>(n);
    const int skill = c->GetSlotSkill(n), level = c->GetSlotLevel(n);
    // A slot whose skill the database does not know is treated as empty.
    const bool has = db->GetSkill(skill) != nullptr;
    if (auto* icon = cellIcons[at].Get()) {
      icon->sprite = iconOf(has ? skill : -1);
      // White leaves a skill's picture untinted. An empty slot shows the plus in a dull tone while
      // its level is 0, and in gold once it has been bought.
      icon->color = has ? Color::White() : level == 0 ? kEmptyUnbought : Gold;
    }
    if (auto* t = cellLevels[at].Get()) t->text = levelText(level);
    if (auto* tip = cellTips[at].Get()) {
      // The tooltip describes the lower of the skill's and the slot's level: a level 5 skill in a
      // level 3 slot is shown with the values of level 3.
      if (has) tip->SetContent(SkillName(skill), SkillDesc(skill, std::min(c->GetSkillLevel(skill), level)));
      else tip->SetContent(CastleName(n / 3), L("CASTLE_EMPTY_SLOT", "Boş yuva — tıkla ve bir yetenek yerleştir."));
    }
  }
  // From here on a valid detailsCastle is needed, since slot numbers are worked out from it.
  if (!DetailsOpen() || detailsCastle < 0) return;

  if (auto* t = detailsTitle.Get()) t->text = L("CASTLE_DETAILS", "Ayrıntılar") + " - " + CastleName(detailsCastle);
  for (int k = 0; k < 3; ++k) {
    SlotRow& row = slotRows[static_cast<size_t>(k)];
    const int slot = k + 3 * detailsCastle;
    const int skill = c->GetSlotSkill(slot), level = c->GetSlotLevel(slot);
    const bool has = db->GetSkill(skill) != nullptr;
    if (auto* icon = row.icon.Get()) {
      icon->sprite = iconOf(has ? skill : -1);
      icon->color = has ? Color::White() : Gold;
    }
    if (auto* t = row.level.Get()) t->text = levelText(level);
    if (auto* t = row.info.Get()) {
      const std::string rule =
          L("CASTLE_SLOT_RULE", "Slota yetenek yerleştirmek için yetenek seviyeniz eşdeğer veya daha düşük seviye olmalı.");
      t->text = has ? "<color=#ffe28a>" + SkillName(skill) + "</color>\n" + rule : rule;
    }
    // The price is that of the next level: a slot at level 2 shows the cost of level 3. At the top
    // level no cost is looked up, and the button is disabled below.
    if (auto* t = row.buyLabel.Get())
      t->text = level >= max ? L("CASTLE_MAXED", "En yüksek seviye")
                             : Fill(L("CASTLE_BUY_SLOT", "Slot Satın Al ({0})"), "Slot Satın Al ({0})",
                                    Pearls(CastleDatabase::CostAt(db->slotCosts, level + 1)));
    if (auto* b = row.buy.Get()) b->interactable = level < max;
    // Remove is hidden, not just disabled, while the slot holds no skill.
    if (auto* b = row.remove.Get()) b->Owner()->SetActive(has);
    if (auto* t = row.removeLabel.Get()) t->text = L("CASTLE_REMOVE", "Çıkar");
    if (auto* bg = row.background.Get()) bg->color = slot == selectedSlot ? kRowSelected : kRowColor;
  }
  // Collects the castle's skills in database order; the click handlers count in the same way, and
  // the two must stay alike or a button would act on another row's skill.
  std::vector<int> shown;
  for (int i = 0; i < db->SkillCount(); ++i)
    if (db->skills[static_cast<size_t>(i)].castle == detailsCastle) shown.push_back(i);
  for (int k = 0; k < 6; ++k) {
    SkillRow& row = skillRows[static_cast<size_t>(k)];
    GameObject* r = row.row.Get();
    if (!r) continue;
    // Spare rows are hidden: with four skills, rows 4 and 5 go. Rows in use are activated again
    // below, since the castle shown before may have had fewer.
    if (static_cast<size_t>(k) >= shown.size()) {
      r->SetActive(false);
      continue;
    }
    r->SetActive(true);
    const int skill = shown[static_cast<size_t>(k)];
    const CastleDatabase::Skill* s = db->GetSkill(skill);
    const int level = c->GetSkillLevel(skill);
    const bool slotted = c->SlotOfSkill(skill) >= 0;
    if (auto* icon = row.icon.Get()) {
      icon->sprite = iconOf(skill);
      icon->color = Color::White();
    }
    if (auto* t = row.level.Get()) t->text = levelText(level);
    if (auto* t = row.name.Get())
      t->text = SkillName(skill) + (slotted ? " <color=#9be37a>(" + L("CASTLE_IN_SLOT", "Yuvada") + ")</color>" : "");
    // The row describes what the next purchase brings, so at level 2 it shows level 3; at the top
    // level it shows the current values.
    if (auto* t = row.desc.Get()) t->text = SkillDesc(skill, level < max ? level + 1 : level);
    // The tooltip sets the current level beside the next one. At level 2 it has the level 2 text,
    // then a line starting with "→ 3/"; at level 0 only the arrow line appears, and at the top
    // level only the current text.
    if (auto* tip = row.tip.Get()) {
      std::string body = level >= 1 ? SkillDesc(skill, level) : std::string();
      if (level < max)
        body += std::string(level >= 1 ? "\n" : "") + "→ " + std::to_string(level + 1) + "/" + std::to_string(max) + ": " +
                SkillDesc(skill, level + 1);
      tip->SetContent(SkillName(skill), body);
    }
    if (auto* t = row.buyLabel.Get())
      t->text = level >= max ? L("CASTLE_MAXED", "En yüksek seviye")
                             : Fill(L("CASTLE_BUY_SKILL", "Yetenek Satın Al ({0})"), "Yetenek Satın Al ({0})",
                                    Pearls(CastleDatabase::CostAt(s->costs, level + 1)));
    if (auto* b = row.buy.Get()) b->interactable = level < max;
    // An activation cost below 1 counts as free, and the label then leaves out the price.
    if (auto* t = row.activateLabel.Get())
      t->text = db->activationCost < 1 ? L("CASTLE_ACTIVATE_FREE", "Etkinleştir")
                                       : Fill(L("CASTLE_ACTIVATE", "Etkinleştir ({0})"), "Etkinleştir ({0})",
                                              Pearls(db->activationCost));
    // Activation needs a bought skill, a selected slot and a slot that does not already hold this
    // very skill. A skill at level 0 therefore stays disabled whichever slot is selected.
    if (auto* b = row.activate.Get())
      b->interactable = level >= 1 && selectedSlot >= 0 && c->GetSlotSkill(selectedSlot) != skill;
  }
}

}  // namespace tdw
