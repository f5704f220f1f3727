/*
 * Turns reward and novice protection events into notice lines. Awake subscribes to four event
 * types, and each handler ends in ShowSimple, which appends to the shown list. The handlers
 * capture this, so OnDestroy has to drop all four subscriptions before the component goes.
 */
#include "game/panels/RewardMessageUI.h"

#include <fmt/format.h>

#include "util/CompositeFormat.h"

#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/level/LevelViewEvents.h"
#include "game/player/PlayerViewEvents.h"

namespace tdw {

void RewardMessageUI::Awake() {
  notice_ = ViewEvent<ShortNotice>::Subscribe(world(), [this](const ShortNotice& e) { ShowSimple(e.text); });
  npcReward_ = ViewEvent<NpcRewardShown>::Subscribe(world(), [this](const NpcRewardShown& e) {
    // Crystal goes last here, after xp, although it is displayed before it; swapping the two would
    // compile without complaint.
    ShowNpcReward(e.npcName, e.gold, e.pearl, e.xp, e.crystal);
  });
  noviceStatus_ = ViewEvent<NoviceStatusShown>::Subscribe(world(), [this](const NoviceStatusShown& e) {
    ShowNoviceStatus(e.kind);
  });
  noviceTarget_ = ViewEvent<NoviceTargetProtectedShown>::Subscribe(
      world(), [this](const NoviceTargetProtectedShown& e) { ShowNoviceTargetProtected(e.targetName); });
}

void RewardMessageUI::OnDestroy() {
  notice_.Reset();
  npcReward_.Reset();
  noviceStatus_.Reset();
  noviceTarget_.Reset();
}

// Each kind has its own translation key with a Turkish text beside it. An unknown kind adds no
// line.
void RewardMessageUI::ShowNoviceStatus(int kind) {
  switch (kind) {
    case 1:
      ShowSimple(LocalizationManager::Text(
          "NOVICE_LOST", "Bir oyuncuya saldırdın — acemi koruman kalktı, artık herkes sana saldırabilir."));
      break;
    case 2:
      ShowSimple(LocalizationManager::Text(
          "NOVICE_RESTORED", "Acemi koruman geri geldi. Kimseye saldırmadıkça oyuncular sana saldıramaz."));
      break;
    case 3:
      ShowSimple(LocalizationManager::Text(
          "NOVICE_RESTORE_SOON", "Battın — acemi koruman 1 saat sonra geri gelecek (bu sürede saldırmazsan)."));
      break;
    case 4:
      ShowSimple(LocalizationManager::Text(
          "NOVICE_ENDED", "Seviye 5 oldun — acemi koruman sona erdi, artık oyuncular sana saldırabilir."));
      break;
    default:
      break;
  }
}

void RewardMessageUI::ShowNoviceTargetProtected(std::string_view targetName) {
  // Without a name the pattern below would leave a gap at {0}, so a separate sentence is used.
  if (targetName.empty()) {
    ShowSimple(LocalizationManager::Text("NOVICE_TARGET_PROTECTED_NONAME",
                                         "Bu geminin acemi koruması var! (Seviye 1-4) Saldıramazsın."));
    return;
  }
  // The pattern is only known at run time and holds a numbered placeholder, so a translation can
  // put the name wherever its grammar needs it.
  const std::string pattern = LocalizationManager::Text(
      "NOVICE_TARGET_PROTECTED", "{0} gemisinin acemi koruması var! (Seviye 1-4) Saldıramazsın.");
  ShowSimple(util::Format(pattern, targetName));
}

// Adds one line for the sinking and, if anything was earned, a second with the amounts. Gold 500,
// pearl 0, xp 30 and crystal 2 give "+500 Altın  +2 Kristal  +30 XP".
void RewardMessageUI::ShowNpcReward(std::string_view npcName, int64_t gold, int64_t pearl, int xp, int64_t crystal) {
  ShowSimple(fmt::format("{} batırdın!", npcName));
  std::string line;
  auto part = [&line](int64_t v, std::string_view label) {
    // Zero and negative amounts leave no trace; the separator is added only once something
    // precedes it, so the line never starts with spaces.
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
