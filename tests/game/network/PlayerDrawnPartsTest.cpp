// A dedicated server's player objects carry none of the parts that only draw the ship, while
// a client's copy of the same player has them all; both carry the same networked components
// in the same order, so that every field and call still finds its component by position.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "game/common/DedicatedServer.h"
#include "game/items/view/PlayerItemVisual.h"
#include "game/loadout/view/ShipSkinView.h"
#include "game/maps/TargetableEntity.h"
#include "game/maps/view/PlayerTargetingInput.h"
#include "game/maps/view/ShipJumpSprites.h"
#include "game/maps/view/ShipSpriteController.h"
#include "game/player/view/LocalPlayerVisuals.h"
#include "game/player/view/PlayerHpBarView.h"
#include "game/player/view/PlayerNameplateView.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/NetworkBehaviour.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"
#include "support/PlayerWorld.h"
#include "ui/Text.h"

namespace tdw {
namespace {

// Compares one player's object on a dedicated server with the client's copy of it. NetworkedTypes
// lists the type names of an object's networked behaviours in their order, or nothing when it has
// no identity, and the two lists must be equal. The Has helpers share one signature, so a table
// can hold them as plain function pointers, and one loop then requires each drawn part to be
// absent on the server and present on the client.
std::vector<std::string> NetworkedTypes(const engine::GameObject& g) {
  std::vector<std::string> out;
  auto* identity = g.GetComponent<net::NetworkIdentity>();
  if (!identity) return out;
  for (const net::NetworkBehaviour* b : identity->behaviours()) out.push_back(typeid(*b).name());
  return out;
}

template <typename T>
bool Has(const engine::GameObject& g) {
  return g.GetComponent<T>() != nullptr;
}

// Asks by type instead of by name, so a sprite or label under a child that no row names is still
// found on the server.
template <typename T>
bool HasInChildren(const engine::GameObject& g) {
  return !g.GetComponentsInChildren<T>(true).empty();
}

// The name is a template argument because a function pointer cannot carry data: each name gives
// its own function with the signature the table needs.
template <const char* Name>
bool HasChild(const engine::GameObject& g) {
  return g.FindChild(Name) != nullptr;
}

// Named arrays are needed because a string literal cannot be a template argument, while an array
// with static storage can.
constexpr char kHull[] = "Hull";
constexpr char kDeckMarks[] = "DeckMarks";
constexpr char kHpBar[] = "HpBar";
constexpr char kNameplate[] = "Nameplate";
constexpr char kSparkle[] = "ShipSkinSparkleEffect";
constexpr char kSelectionCircle[] = "SelectionCircle";
constexpr char kEnemyRing[] = "EnemyAttackRing";
constexpr char kLocalRing[] = "LocalSelectionRing";
constexpr char kShipHit[] = "ShipHit";

TEST(PlayerDrawnParts, ADedicatedServerBuildsTheSameNetworkedPlayerWithNothingThatDraws) {
  test::PlayerWorld w;
  auto& client = w.AddClient(7);
  // Lets the server's player reach the client before both copies are looked up.
  w.Step(3);
  ASSERT_TRUE(DedicatedServer::ActiveIn(w.world()));
  const engine::GameObject* onServer = w.ServerShipOf(client);
  const engine::GameObject* onClient = client.localPlayer();
  ASSERT_NE(onServer, nullptr);
  ASSERT_NE(onClient, nullptr);

  const std::vector<std::string> networked = NetworkedTypes(*onServer);
  // Two empty lists would compare equal and prove nothing.
  EXPECT_FALSE(networked.empty());
  // Vector equality covers length and order, so two swapped behaviours fail as surely as a missing
  // one.
  EXPECT_EQ(networked, NetworkedTypes(*onClient));

  struct Drawn {
    const char* what;
    bool (*has)(const engine::GameObject&);
  };
  const Drawn parts[] = {
      {"the hull", &HasChild<kHull>},
      {"the deck marks", &HasChild<kDeckMarks>},
      {"the hit-point bar", &HasChild<kHpBar>},
      {"the nameplate", &HasChild<kNameplate>},
      {"the skin's sparkles", &HasChild<kSparkle>},
      {"the selection circle", &HasChild<kSelectionCircle>},
      {"the attacker's ring", &HasChild<kEnemyRing>},
      {"the own-ship ring", &HasChild<kLocalRing>},
      {"the hit flash", &HasChild<kShipHit>},
      {"ShipSpriteController", &Has<ShipSpriteController>},
      {"PlayerHpBarView", &Has<PlayerHpBarView>},
      {"PlayerNameplateView", &Has<PlayerNameplateView>},
      {"ShipSkinView", &Has<ShipSkinView>},
      {"ShipJumpSprites", &Has<ShipJumpSprites>},
      {"ShipDistanceFade", &Has<ShipDistanceFade>},
      {"PlayerTargetingInput", &Has<PlayerTargetingInput>},
      {"PlayerItemVisual", &Has<PlayerItemVisual>},
      {"a sprite", &HasInChildren<render::SpriteRenderer>},
      {"a label", &HasInChildren<ui::Text>},
  };
  // The client half guards the table itself: a misspelt child name would be absent on both sides,
  // passing on the server but failing here.
  for (const Drawn& p : parts) {
    EXPECT_FALSE(p.has(*onServer)) << p.what << " on the server";
    EXPECT_TRUE(p.has(*onClient)) << p.what << " on the client";
  }
  // What the targeting rules read stays on both sides, with the rings only where they show.
  for (const engine::GameObject* g : {onServer, onClient}) {
    ASSERT_NE(g->GetComponent<TargetableEntity>(), nullptr);
    ASSERT_NE(g->GetComponent<LocalPlayerVisuals>(), nullptr);
  }
  // The component exists on the server but its ring is unset, so code that runs on both sides
  // cannot count on having one.
  EXPECT_FALSE(onServer->GetComponent<TargetableEntity>()->selectionCircle);
  EXPECT_TRUE(onClient->GetComponent<TargetableEntity>()->selectionCircle);
}

}  // namespace
}  // namespace tdw
