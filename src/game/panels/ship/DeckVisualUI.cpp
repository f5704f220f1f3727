/*
 * Draws a ship's deck marks from hidden slot renderers, which only supply place, size and sorting
 * order. Refresh limits the deck's counts to the slots, then ShowCounts makes the marks and the
 * plate on first need and colours them, and ShowSpecialDecks moves both down and places the icons.
 * That order matters, because the shift needs marks and plate to exist. Made objects are looked up
 * by name under the slots' parent before new ones are created, and the pictures are shared by all
 * instances.
 */
#include "game/panels/ship/DeckVisualUI.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"

namespace tdw {

using engine::GameObject;
using engine::Vec3;
using render::SpriteRenderer;
using SpritePtr = std::shared_ptr<render::Sprite>;

namespace {

SpritePtr sPlate, sGlyph, sEbony, sIvory;
// Each flag turns true only once its picture has loaded, so a failed load is tried again at the
// next call.
bool sEbonyTried = false, sIvoryTried = false;

SpriteRenderer* Get(const engine::Handle<SpriteRenderer>& h) { return h.Get(); }

}  // namespace

// Alpha falls off with the distance from an inner square reaching 10 pixels from the centre, which
// gives corners of radius 14 and a soft edge one pixel wide. Pixel (0, 24) has dx 13.5 and dy 0,
// so alpha is 1; the corner (0, 0) lies about 19.1 away, so alpha is 0.
render::Color DeckVisualUI::PlatePixel(int c, int r) {
  const float dx = std::max(std::fabs(static_cast<float>(c) + 0.5f - 24) - 10, 0.0f);
  const float dy = std::max(std::fabs(static_cast<float>(r) + 0.5f - 24) - 10, 0.0f);
  const float a = render::PixelSprite::Clamp01(0.5f - (std::sqrt(dx * dx + dy * dy) - 14));
  return render::Color::FromBytes(255, 255, 255, static_cast<uint8_t>(a * 255));
}

SpritePtr DeckVisualUI::PlateSprite() {
  if (sPlate) return sPlate;
  auto tex = render::Texture::Create(48, 48, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  tex->name = "DeckPlate";
  for (int r = 0; r < 48; ++r)
    for (int c = 0; c < 48; ++c) tex->SetPixel(c, r, PlatePixel(c, r));
  tex->Apply();
  // The slice border of 14 equals the corner radius, so stretching the plate changes only the 20
  // pixels between the corners and leaves the rounding as it is.
  sPlate = render::Sprite::Create(tex, {0, 0, 48, 48}, {0.5f, 0.5f}, 400.0f, {14, 14, 14, 14});
  return sPlate;
}

SpritePtr DeckVisualUI::GlyphSprite() {
  if (sGlyph) return sGlyph;
  // A white square with a dark rim a fifth of its side wide, so one tint colours the face.
  sGlyph = render::PixelSprite::Draw(20, 20, [](int x, int y, int w, int h) {
    const int edge = render::PixelSprite::EdgeDistance(x, y, w, h);
    return edge < 3 ? render::Color{0, 0, 0, 1} : render::Color::White();
  });
  return sGlyph;
}

SpritePtr DeckVisualUI::EbonySprite() {
  if (!sEbonyTried) {
    sEbony = render::PixelSprite::LoadPicture("Decks/ebony_deck");
    sEbonyTried = sEbony != nullptr;
  }
  return sEbony;
}

SpritePtr DeckVisualUI::IvorySprite() {
  if (!sIvoryTried) {
    sIvory = render::PixelSprite::LoadPicture("Decks/ivory_deck");
    sIvoryTried = sIvory != nullptr;
  }
  return sIvory;
}

// A sprite 16 pixels high at one pixel per unit and scale 1 gives 16. The scale of the parents is
// left out, so the result fits the slots' local positions.
float DeckVisualUI::SlotHeight(const SpriteRenderer* slot) {
  if (!slot || !slot->sprite) return 0.05f;
  return slot->sprite->rect().height / slot->sprite->pixelsPerUnit() * slot->Owner()->transform().localScale.y;
}

float DeckVisualUI::SlotWidth(const SpriteRenderer* slot) {
  if (!slot || !slot->sprite) return 0.05f;
  return slot->sprite->rect().width / slot->sprite->pixelsPerUnit() * slot->Owner()->transform().localScale.x;
}

std::vector<int> DeckVisualUI::LeftToRightOrder() const {
  std::vector<int> order(slots.size());
  std::iota(order.begin(), order.end(), 0);
  auto keyOf = [&](int i) {
    const auto* s = Get(slots[static_cast<size_t>(i)]);
    return s ? s->Owner()->transform().localPosition.x : static_cast<float>(i);
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keyOf(a) < keyOf(b); });
  return order;
}

GameObject* DeckVisualUI::SlotParent() const {
  for (const auto& s : slots)
    if (auto* r = s.Get()) return r->Owner()->parent();
  return nullptr;
}

// Only the renderers are turned off; their objects keep the position, scale and sprite that the
// other methods measure.
void DeckVisualUI::HideSlots() {
  for (const auto& s : slots)
    if (auto* r = s.Get()) r->SetEnabled(false);
}

void DeckVisualUI::EnsureGlyphs() {
  // Only a change in the number of slots makes the marks anew. The cached order and the stored
  // base positions belong to the old marks, so both are dropped with them.
  if (glyphs.size() == slots.size()) return;
  glyphs.assign(slots.size(), {});
  leftToRight.clear();
  basesStored = false;
  for (size_t i = 0; i < slots.size(); ++i) {
    SpriteRenderer* slot = slots[i].Get();
    if (!slot) continue;
    GameObject* parent = slot->Owner()->parent();
    const std::string name = "DeckGlyph" + std::to_string(i);
    GameObject* g = parent ? parent->FindChild(name) : nullptr;
    if (!g) g = world().CreateObject(name, parent);
    auto& t = g->transform();
    t.localPosition = slot->Owner()->transform().localPosition;
    t.localEulerAngles = {};
    auto* mark = g->GetComponent<SpriteRenderer>();
    if (!mark) mark = g->AddComponent<SpriteRenderer>();
    mark->sprite = GlyphSprite();
    mark->sortingLayer = slot->sortingLayer;
    mark->sortingOrder = slot->sortingOrder;
    // The square spans the slot's height and width times glyphSize.
    const float h = SlotHeight(slot) * glyphSize;
    const float w = slot->sprite ? SlotWidth(slot) * glyphSize : h;
    const auto size = mark->sprite->worldSize();
    // A 16 unit slot and glyphSize 1.45 give a mark 23.2 units high whatever the picture's own
    // size; the lower limit prevents a division by zero.
    t.localScale = {w / std::max(size.x, 1e-4f), h / std::max(size.y, 1e-4f), 1};
    glyphs[i] = engine::Handle<SpriteRenderer>(mark);
  }
}

void DeckVisualUI::EnsurePlate() {
  if (plate.Get()) return;
  GameObject* parent = SlotParent();
  if (!parent) return;
  GameObject* g = parent->FindChild("DeckPlate");
  if (!g) g = world().CreateObject("DeckPlate", parent);
  // A parent was found, so at least one slot is alive: after the loop first is set and the limits
  // hold real positions.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  SpriteRenderer* first = nullptr;
  for (const auto& s : slots)
    if (auto* r = s.Get()) {
      if (!first) first = r;
      const Vec3 p = r->Owner()->transform().localPosition;
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
  const float h = SlotHeight(first);
  g->transform().localPosition = {(minX + maxX) / 2, (minY + maxY) / 2, 0};
  g->transform().localScale = {1, 1, 1};
  auto* r = g->GetComponent<SpriteRenderer>();
  if (!r) r = g->AddComponent<SpriteRenderer>();
  r->sprite = PlateSprite();
  r->drawMode = render::SpriteDrawMode::Sliced;
  // Slots 16 high on one line from x -70 to 70 give a width of 140 + 16 + 17.6 = 173.6 and a
  // height of 33.6.
  r->size = {maxX - minX + h + 2 * platePadding * h, maxY - minY + h + 2 * platePadding * h};
  r->color = plateColor;
  r->sortingLayer = first->sortingLayer;
  r->sortingOrder = first->sortingOrder - 1;
  plate = engine::Handle<SpriteRenderer>(r);
}

void DeckVisualUI::Refresh(const PlayerDeckOnline& deck) { Refresh(&deck); }

void DeckVisualUI::Refresh(const PlayerDeckOnline* deck) {
  ++redraws;
  if (slots.empty()) return;
  const int n = static_cast<int>(slots.size());
  const int elite = deck ? std::clamp(static_cast<int>(deck->eliteDeckCount), 0, n) : 0;
  // Elite decks take their places first and gold gets what is left: with 8 slots, 3 elite and 7
  // gold become 3 and 5. A null deck counts as none of either.
  const int gold = deck ? std::clamp(static_cast<int>(deck->ownedDeckCount), 0, n - elite) : 0;
  shownElite = elite;
  shownGold = gold;
  shownEbony = deck && deck->ebonyDeck;
  shownIvory = deck && deck->ivoryDeck;
  ShowCounts(elite, gold);
  ShowSpecialDecks(shownEbony, shownIvory);
}

void DeckVisualUI::ShowCounts(int elite, int gold) {
  if (slots.empty()) return;
  HideSlots();
  EnsureGlyphs();
  EnsurePlate();
  const int n = static_cast<int>(slots.size());
  const bool shown = std::min(gold + elite, n) > 0;
  if (auto* p = plate.Get()) p->Owner()->SetActive(shown);
  if (leftToRight.size() != glyphs.size()) leftToRight = LeftToRightOrder();
  const int m = static_cast<int>(leftToRight.size());
  const int g = std::clamp(gold, 0, m);
  // Here gold has the first claim, unlike in Refresh, which matters only for a direct call with
  // more decks than marks. With 8 marks, 2 gold and 3 elite colour places 0 to 1 and 5 to 7, and
  // places 2 to 4 stay empty.
  const int e = std::clamp(elite, 0, m - g);
  for (int k = 0; k < m; ++k) {
    auto* mark = glyphs[static_cast<size_t>(leftToRight[static_cast<size_t>(k)])].Get();
    if (!mark) continue;
    mark->Owner()->SetActive(shown);
    mark->color = k < g ? ownedColor : (k >= m - e ? eliteColor : emptyColor);
  }
}

void DeckVisualUI::EnsureSpecialIcon(engine::Handle<SpriteRenderer>& icon, const char* name, const SpritePtr& sprite) {
  if (icon.Get() || !sprite) return;
  GameObject* parent = SlotParent();
  SpriteRenderer* first = slots.empty() ? nullptr : slots.front().Get();
  if (!parent || !first) return;
  GameObject* g = parent->FindChild(name);
  if (!g) g = world().CreateObject(name, parent);
  auto* r = g->GetComponent<SpriteRenderer>();
  if (!r) r = g->AddComponent<SpriteRenderer>();
  r->sprite = sprite;
  r->sortingLayer = first->sortingLayer;
  r->sortingOrder = first->sortingOrder + 1;
  icon = engine::Handle<SpriteRenderer>(r);
}

void DeckVisualUI::ShowSpecialDecks(bool ebonyOwned, bool ivoryOwned) {
  SpriteRenderer* first = slots.empty() ? nullptr : slots.front().Get();
  if (!first) return;
  const float h = SlotHeight(first);
  if (plate.Get() && !glyphs.empty()) {
    // Positions are recorded once, before the first shift, and each shift starts from them, so
    // repeated redraws do not push the row further down.
    if (!basesStored) {
      glyphBasePos.assign(glyphs.size(), {});
      for (size_t i = 0; i < glyphs.size(); ++i)
        if (auto* gl = glyphs[i].Get()) glyphBasePos[i] = gl->Owner()->transform().localPosition;
      plateBasePos = plate.Get()->Owner()->transform().localPosition;
      basesStored = true;
    }
    // A 16 unit slot gives 16 * 5 * 0.62 = 49.6. The shift applies even when no special deck is
    // owned, so the row does not jump when one is gained.
    const float shift = h * specialIconSize * specialRowShift;
    for (size_t i = 0; i < glyphs.size(); ++i)
      if (auto* gl = glyphs[i].Get()) gl->Owner()->transform().localPosition = glyphBasePos[i] - Vec3{0, shift, 0};
    plate.Get()->Owner()->transform().localPosition = plateBasePos - Vec3{0, shift, 0};
  }
  // Nothing to show and nothing to hide. Once an icon exists the code goes on, so that the icon of
  // a lost deck is switched off.
  if (!ebonyOwned && !ivoryOwned && !ebonyIcon.Get() && !ivoryIcon.Get()) return;
  EnsureSpecialIcon(ebonyIcon, "EbonyDeckIcon", EbonySprite());
  EnsureSpecialIcon(ivoryIcon, "IvoryDeckIcon", IvorySprite());
  const float S = h * specialIconSize;
  float minX = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const auto& s : slots)
    if (auto* r = s.Get()) {
      const Vec3 p = r->Owner()->transform().localPosition;
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
    }
  const float x0 = (minX + maxX) / 2;
  // Measured on the slots, which do not move with the marks. With maxY -60, h 16 and S 80 this is
  // -60 + 8 + 8.8 - 32 = -75.2.
  const float y = maxY + 0.5f * h + platePadding * h - 0.4f * S;
  const bool both = ebonyOwned && ivoryOwned;
  auto place = [&](engine::Handle<SpriteRenderer>& icon, bool owned, float x) {
    SpriteRenderer* r = icon.Get();
    if (!r) return;
    r->Owner()->SetActive(owned);
    if (!owned || !r->sprite) return;
    const float s = S / std::max(r->sprite->worldSize().y, 1e-4f);
    auto& t = r->Owner()->transform();
    t.localScale = {s, s, s};
    t.localPosition = {x, y, 0};
    t.localEulerAngles = {};
  };
  // A single icon stands in the middle of the row; a pair stands 0.4 S to either side, 32 units
  // when S is 80.
  place(ebonyIcon, ebonyOwned, both ? x0 - 0.4f * S : x0);
  place(ivoryIcon, ivoryOwned, both ? x0 + 0.4f * S : x0);
}

void DressDeckMarks(engine::World& world, GameObject& deckMarks) {
  auto* view = deckMarks.AddComponent<DeckVisualUI>();
  // The slot pictures: 16 x 16 squares at one pixel per unit of the row (the row object is
  // held at a hundredth of the ship's scale).
  static const SpritePtr slotSprite = render::PixelSprite::Draw(16, 16, [](int, int, int, int) {
    return render::Color::White();
  });
  for (int i = 0; i < 8; ++i) {
    GameObject* g = world.CreateObject("DeckSlot" + std::to_string(i), &deckMarks);
    g->transform().localPosition = {-70.0f + 20.0f * static_cast<float>(i), -60, 0};
    auto* r = g->AddComponent<SpriteRenderer>();
    // Each slot wraps the shared texture in its own sprite at one pixel per unit, so that
    // SlotHeight gives 16 at scale 1.
    r->sprite = render::Sprite::Create(slotSprite->texture(), slotSprite->rect(), {0.5f, 0.5f}, 1.0f);
    r->sortingOrder = 40;
    r->SetEnabled(false);
    view->slots[static_cast<size_t>(i)] = engine::Handle<SpriteRenderer>(r);
  }
}

}  // namespace tdw
