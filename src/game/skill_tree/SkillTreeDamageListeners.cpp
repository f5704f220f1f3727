#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/player/PlayerDamageEvents.h"
#include "game/player/WalletEvents.h"
#include "game/skill_tree/PlayerSkillTreeOnline.h"
#include "game/skill_tree/SkillTreeModule.h"
#include "util/Rounding.h"

namespace tdw::SkillTreeModule {
namespace {
// Products are taken in single precision, then rounded half to even.
int RoundF(float v) { return static_cast<int>(util::RoundHalfEven(v)); }
}  // namespace

void ListenToPlayerDamage(engine::World& world) {
  GameEvent<WalletAccountLoaded>::Subscribe(world, [](const WalletAccountLoaded& e) {
    if (e.stage != WalletLoadStage::SkillTree) return;
    if (auto* c = e.ship->GetComponent<PlayerSkillTreeOnline>()) c->ServerLoadWithAccountId(e.accountId);
  });
  // A switched-on shield takes a tenth off, more with the skill tree's shield effect.
  GameEvent<PlayerDamageReduction>::Subscribe(world, [](const PlayerDamageReduction& e) {
    if (e.stage != DamageReductionStage::Shield) return;
    auto* inv = e.ship->GetComponent<PlayerItemInventoryOnline>();
    if (!inv || !inv->shieldEnabled) return;
    const float r = 0.1f * (1.0f + PlayerSkillTreeOnline::Get(*e.ship, SkillStat::ShieldEffectPercent) / 100.0f);
    const float factor = r < 0 ? 1.0f : 1.0f - std::min(r, 0.9f);
    *e.amount = RoundF(static_cast<float>(*e.amount) * factor);
    *e.shieldUsed = true;
    if (e.consumeShield) inv->ServerConsumeShield();
  });
}

}  // namespace tdw::SkillTreeModule
