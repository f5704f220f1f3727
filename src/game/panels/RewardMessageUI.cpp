#include "game/panels/RewardMessageUI.h"

#include <fmt/format.h>

#include "game/common/ShortNotice.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void RewardMessageUI::Awake() {
  notice_ = ViewEvent<ShortNotice>::Subscribe(world(), [this](const ShortNotice& e) { ShowSimple(e.text); });
  npcReward_ = ViewEvent<NpcRewardShown>::Subscribe(world(), [this](const NpcRewardShown& e) {
    ShowNpcReward(e.npcName, e.gold, e.pearl, e.xp, e.crystal);
  });
}

void RewardMessageUI::OnDestroy() {
  notice_.Reset();
  npcReward_.Reset();
}

void RewardMessageUI::ShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal) {
  ShowSimple(fmt::format("{} batırdın!", npcName));
  std::string line;
  auto part = [&line](int64_t v, std::string_view label) {
    if (v <= 0) return;
    if (!line.empty()) line += "  ";
    line += fmt::format("+{} {}", v, label);
  };
  part(gold, "Altın");
  part(pearl, "İnci");
  part(crystal, "Kristal");
  part(xp, "XP");
  if (!line.empty()) ShowSimple(line);
}

}  // namespace tdw
