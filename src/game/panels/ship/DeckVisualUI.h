#pragma once
// The deck marks next to a ship (the "DeckMarks" object of the player template), drawn for
// every ship a client sees: a row of square marks on a dark rounded plate, one per authored
// deck slot, gold decks from the left, elite decks from the right and free places between,
// and above the row the ebony and ivory deck icons the ship owns. The ship's decks ask it to
// redraw; once made, a redraw only recolours, shows, hides and moves what exists.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/loadout/PlayerDeckOnline.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Sprite;
class SpriteRenderer;
}  // namespace render

class DeckVisualUI : public engine::Component, public DeckMarkView {
 public:
  static constexpr const char* Glyph = "■";
  static constexpr float specialIconSize = 5.0f;
  static constexpr float specialRowShift = 0.62f;

  // --- scene data ---
  std::vector<engine::Handle<render::SpriteRenderer>> slots = std::vector<engine::Handle<render::SpriteRenderer>>(8);
  render::Color ownedColor{1, 0.6f, 0, 1};
  render::Color eliteColor{0.15f, 0.65f, 1, 1};
  float glyphSize = 1.45f;
  float outlineWidth = 0.32f;
  render::Color outlineColor{0, 0, 0, 1};
  render::Color emptyColor{0.32f, 0.32f, 0.34f, 0.9f};
  render::Color plateColor{0.02f, 0.02f, 0.03f, 0.88f};
  float platePadding = 0.55f;

  // --- made on the first redraw that needs them ---
  std::vector<engine::Handle<render::SpriteRenderer>> glyphs;
  engine::Handle<render::SpriteRenderer> plate, ebonyIcon, ivoryIcon;
  std::vector<engine::Vec3> glyphBasePos;
  engine::Vec3 plateBasePos;
  bool basesStored = false;
  std::vector<int> leftToRight;

  void Refresh(const PlayerDeckOnline& deck) override;
  void Refresh(const PlayerDeckOnline* deck);
  void ShowCounts(int elite, int gold);
  void ShowSpecialDecks(bool ebonyOwned, bool ivoryOwned);
  void HideSlots();

  // Slot height and width in the row's units (0.05 without a sprite).
  static float SlotHeight(const render::SpriteRenderer* slot);
  static float SlotWidth(const render::SpriteRenderer* slot);
  // Indices sorted by the slots' x, ties by index (a missing slot sorts at its index).
  std::vector<int> LeftToRightOrder() const;

  // The shared pictures: the 48 x 48 plate and the mark (a square with its outline).
  static std::shared_ptr<render::Sprite> PlateSprite();
  static render::Color PlatePixel(int column, int row);
  static std::shared_ptr<render::Sprite> GlyphSprite();
  // The two special deck pictures "Decks/ebony_deck" and "Decks/ivory_deck", loaded once.
  static std::shared_ptr<render::Sprite> EbonySprite();
  static std::shared_ptr<render::Sprite> IvorySprite();

  // The last counts shown (elite, gold) and flags, and the number of redraws.
  int shownGold = 0;
  int shownElite = 0;
  bool shownIvory = false;
  bool shownEbony = false;
  int redraws = 0;

 protected:
  void Awake() override { HideSlots(); }

 private:
  void EnsureGlyphs();
  void EnsurePlate();
  void EnsureSpecialIcon(engine::Handle<render::SpriteRenderer>& icon, const char* name,
                         const std::shared_ptr<render::Sprite>& sprite);
  engine::GameObject* SlotParent() const;
};

// The eight authored slots of the player template's "DeckMarks" row, 20 units apart, set below
// the ship's name plate.
void DressDeckMarks(engine::World& world, engine::GameObject& deckMarks);

}  // namespace tdw
