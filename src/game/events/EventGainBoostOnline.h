#pragma once
// Experience and elite boosts of the world events. Each boost belongs to one event key; while
// it is active, its multipliers above 1 multiply what players earn. A player's own timed boost
// competes with the product: the larger of the two applies, they never stack. The flag and the
// multipliers reach every client, where each boost shows two slots in the buff row.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"

namespace tdw::render {
class Sprite;
}
namespace tdw::engine {
class World;
}

namespace tdw {

// The boosted gain: the amount times the larger of the event factor and the personal one,
// rounded half to even and capped at the largest int. Amounts of 0 or less, and a larger
// factor of at most 1, leave the amount unchanged.
int BoostedGain(int amount, double eventFactor, double personalFactor);

class EventGainBoostOnline : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(EventGainBoostOnline);

 public:
  static constexpr const char* XpSlotPrefix = "eventboost_xp_";
  static constexpr const char* EliteSlotPrefix = "eventboost_elite_";

  // ---- tuning (scene data) ----
  std::string eventKey = "republic";
  std::shared_ptr<render::Sprite> xpIcon;
  std::shared_ptr<render::Sprite> eliteIcon;
  // The pictures the client's scene loads as the two icons ("" for none).
  std::string xpIconPicture, eliteIconPicture;

  // ---- synchronised, in this order ----
  SyncVar<bool> boostActive{this, true};
  SyncVar<float> xpMultiplier{this, 1.5f};
  SyncVar<float> eliteMultiplier{this, 1.5f};

  // ---- server ----
  void ServerSetActive(bool on);

  // What a grant gives: the boosted amount on a running server, the amount elsewhere.
  static int BoostXp(int amount, const engine::Component* player);
  static int BoostElite(int amount, const engine::Component* player);
  // What a notice shows for a grant: after the event boosts and the player's own.
  static int DisplayXp(int amount, const engine::Component* player);
  static int DisplayElite(int amount, const engine::Component* player);
  // The product of the active boosts' multipliers above 1 in the world (the current one
  // without a world).
  static double EventXpFactor(const engine::World* world = nullptr);
  static double EventEliteFactor(const engine::World* world = nullptr);
  // The icon of the first enabled boost that has one, active or not.
  static std::shared_ptr<render::Sprite> AnyXpIcon();
  static std::shared_ptr<render::Sprite> AnyEliteIcon();
  // The enabled boosts of the current world, in the order they were enabled.
  static std::vector<EventGainBoostOnline*> All(const engine::World* world = nullptr);
  // The same into `out` (cleared first), for callers that scan often.
  static void AllInto(const engine::World& world, std::vector<EventGainBoostOnline*>& out);

  // The client's HUD check: shows or hides the two buff-row slots when the values changed.
  void ClientRefreshHud();

  // Every boost of the world carrying the key (letter case aside), enabled or not.
  static std::vector<EventGainBoostOnline*> WithKey(engine::World& world, std::string_view key);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void HideHud();
  std::string shownState_;
  double nextUiCheck_ = 0;
};

}  // namespace tdw
