// The admin's tools on players on the real server, sent from the admin's own client: heal and
// respawn, renames, the maximum level, all quests and trophies, teleporting both ways across
// maps, invisibility, the admin's own god mode and speed, the daily bonus-map limit; and every
// grant and tool refused, unanswered and unchanged, from a player and from a moderator.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "game/admin/AdminRig.h"
#include "game/bonus_maps/PlayerBonusMapOnline.h"
#include "game/common/ServerGuard.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"

namespace tdw {
namespace {

using test::AdminRig;
using test::Part;
using Lines = std::vector<std::string>;
// kAway has a save but never joins, so it stands for the known player who is offline.
constexpr int kAdmin = 801, kMod = 802, kSailor = 803, kAway = 850;

// Shared setup of an admin, a moderator and a sailor on one server, with helpers that send a
// command and collect its answer.
class Tools : public ::testing::Test {
 protected:
  // The role has to be on file before the moderator joins, so the saves are written and flushed
  // ahead of the Add calls. The name saved for kAway makes it an account that exists.
  Tools() {
    r.OnServer([] {
      PlayerSaveUtility::SaveInt(kMod, "StaffRole", 1);
      PlayerSaveUtility::FlushNow(kMod);
      PlayerSaveUtility::SaveString(kAway, "PlayerName", "Uzakta");
      PlayerSaveUtility::FlushNow(kAway);
      return PlayerSaveUtility::FlushAllAndWait(15000);
    });
    admin = r.Add(kAdmin, "Amiral");
    mod = r.Add(kMod, "Gozcu");
    sailor = r.Add(kSailor, "Tayfa");
  }
  // Clears the sender's notices first, so the result holds only what this command answered; an
  // empty result means that it got no answer.
  Lines Replies(size_t who, const std::function<void(AdminSystem&)>& send) {
    r.seen[who].notices.clear();
    r.Send(who, send);
    return r.seen[who].notices;
  }
  Lines Admin(const std::function<void(AdminSystem&)>& send) { return Replies(admin, send); }
  // Puts a ship on a map at a point (the game's own one way onto a map and teleport).
  void Place(size_t who, int map, engine::Vec3 at) {
    // The map is set before the position, the same order the bring test expects of the game. The
    // second call also drops the ship's movement target, so it does not sail away from the point.
    r.OnServer([&] {
      Part<MapLocationOnline>(r.Ship(who))->ServerSetMap(map, 1);
      Part<ShipMovement>(r.Ship(who))->ServerClearTargetPosition(at);
      return 0;
    });
  }
  // Distance in the plane; z is left out.
  static float Apart(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y); }

  // The admin list names the same account as kAdmin. The two must change together, or the commands
  // sent as admin are refused.
  AdminRig r{"801\n"};
  size_t admin = 0, mod = 0, sailor = 0;
};

// The steps build on each other: the sailor answers to "Tayfa" until the rename and to "Yeni
// Kaptan" after it, and the replies quote whichever name is current.
TEST_F(Tools, HealRespawnRenameLevelsQuestsAndTrophies) {
  auto* stats = Part<PlayerStatsOnline>(r.Ship(sailor));
  auto* profile = Part<PlayerShipProfileOnline>(r.Ship(sailor));
  // Kept so that the real maximum can be put back after the zero case.
  const int maxHp = stats->maxHp.Value();
  // Maximum hit points 0: the respawn gives 1, the heal 0.
  r.OnServer([&] {
    stats->isDead = true;
    stats->maxHp = 0;
    stats->currentHp = 0;
    return 0;
  });
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminRespawn(kSailor); }), Lines{"Tayfa respawn/full HP yapıldı."});
  EXPECT_FALSE(stats->isDead.Value());
  EXPECT_EQ(stats->currentHp.Value(), 1);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminHealFull(kSailor); }), Lines{"Tayfa full HP yapıldı."});
  EXPECT_EQ(stats->currentHp.Value(), 0);
  // With the maximum restored and 10 hit points left, the heal has a real gap to fill, which the
  // zero case could not show.
  r.OnServer([&] {
    stats->maxHp = maxHp;
    stats->currentHp = 10;
    return 0;
  });
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminHealFull(kSailor); }), Lines{"Tayfa full HP yapıldı."});
  EXPECT_EQ(stats->currentHp.Value(), maxHp);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminHealFull(kAway); }), Lines{"Oyuncu bulunamadı."});

  // The one answer shared by the three refused names: one carries a staff tag, one has two
  // characters where three are the minimum, and one hides a zero-width space.
  const std::string invalid =
      "Geçersiz isim: 3-16 karakter; < > | : ; , \" \\ ` ve [ADMIN]/[MOD] kullanılamaz.";
  struct Rename {
    const char* sent;
    std::string reply;
  };
  // The accepted name comes last, because it changes the name that the reply quotes. Its outer
  // spaces are trimmed and the inner run shrinks to one, which leaves "Yeni Kaptan" with 11
  // characters, inside the range of 3 to 16.
  for (const Rename& c : std::vector<Rename>{{"[admin]Tayfa", invalid},
                                             {"ab", invalid},
                                             {"Ta\u200Byfa", invalid},  // a hidden character
                                             {"  Yeni   Kaptan ", "Tayfa oyuncusunun adı \"Yeni Kaptan\" olarak değiştirildi."}}) {
    SCOPED_TRACE(c.sent);
    EXPECT_EQ(Admin([&](AdminSystem& a) { a.CmdAdminRenamePlayer(kSailor, c.sent); }), Lines{c.reply});
  }
  EXPECT_EQ(profile->playerName.Value(), "Yeni Kaptan");
  // The name must reach the save as well as the live ship, or it would be lost when the player
  // leaves.
  EXPECT_EQ(r.Str(kSailor, "PlayerName"), "Yeni Kaptan");
  // Only the applied rename is recorded here, while the staff audit below has one entry for each
  // of the four attempts.
  EXPECT_EQ(r.Audit("player.rename_by_staff").size(), 1u);
  // The staff audit holds the name that was applied, and a refused one only after the text gate.
  std::vector<std::string> renames;
  // The message is optional, so an entry without one is kept as an empty text and still counts.
  for (const auto& e : r.Audit("staff.rename")) renames.push_back(e.message.value_or(""));
  ASSERT_EQ(renames.size(), 4u);
  EXPECT_TRUE(std::none_of(renames.begin(), renames.end(), [](const std::string& m) { return m.find("\u200B") != std::string::npos; }));
  // Exactly one entry ends in the cleaned name, and the next check makes sure that the spelling
  // with three spaces, as it was sent, was not recorded.
  EXPECT_EQ(std::count_if(renames.begin(), renames.end(), [](const std::string& m) { return m.ends_with(": Yeni Kaptan"); }), 1);
  EXPECT_EQ(std::count_if(renames.begin(), renames.end(), [](const std::string& m) { return m.find("Yeni   Kaptan") != std::string::npos; }), 0);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminRenamePlayer(kAway, "Yeni Ad"); }),
            Lines{"Oyuncu online değil veya bulunamadı."});

  // The quests of a fresh player, then the maximum level of another fresh one, which completes
  // the same quests; a second pass finds none left.
  const Lines quests = Admin([](AdminSystem& a) { a.CmdAdminCompleteAllQuests(kSailor); });
  std::smatch m;
  ASSERT_EQ(quests.size(), 1u);
  // The number of quests is read from the reply instead of being fixed here, so adding quests to
  // the game does not break the test. The match results point into quests[0], so that string has
  // to outlive them.
  ASSERT_TRUE(std::regex_match(quests[0], m, std::regex("Yeni Kaptan oyuncusunun (\\d+) görevi ödülleriyle tamamlandı\\.")))
      << quests[0];
  // Copied out as a string, because m is used again for the trophies while this count is still
  // needed for the reply to the maximum level.
  const std::string completed = m[1];
  EXPECT_NE(completed, "0");
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminCompleteAllQuests(kSailor); }),
            Lines{"Yeni Kaptan oyuncusunun 0 görevi ödülleriyle tamamlandı."});
  // The moderator's account serves as the second fresh player. Its quests are untouched, so
  // reaching the maximum level must complete as many as the sailor had.
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminMaxLevel(kMod); }),
            Lines{"Gozcu oyuncusu Seviye " + std::to_string(PlayerLevelOnline::MaxLevel) + " (maksimum) yapıldı, " +
                  completed + " görev ödülleriyle tamamlandı."});
  EXPECT_EQ(Part<PlayerLevelOnline>(r.Ship(mod))->currentLevel.Value(), PlayerLevelOnline::MaxLevel);
  const auto maxLevel = r.Audit("staff.max_level");
  // One command leaves one entry, even though it raises the level and completes quests.
  ASSERT_EQ(maxLevel.size(), 1u);
  EXPECT_EQ(maxLevel[0].severity, AuditSeverity::Alert);

  const Lines trophies = Admin([](AdminSystem& a) { a.CmdAdminCompleteAllTrophies(kSailor); });
  ASSERT_EQ(trophies.size(), 1u);
  ASSERT_TRUE(std::regex_match(trophies[0], m, std::regex("Yeni Kaptan oyuncusunun (\\d+) kupası \\(Trophy\\) açıldı\\.")))
      << trophies[0];
  EXPECT_NE(m[1].str(), "0");
  // The second pass finds every trophy already open and answers 0, so nothing is granted twice.
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminCompleteAllTrophies(kSailor); }),
            Lines{"Yeni Kaptan oyuncusunun 0 kupası (Trophy) açıldı."});
}

// Admin and sailor start on different maps, so both teleports have to change the map as well as
// the position.
TEST_F(Tools, TeleportsInvisibilityOwnGodAndSpeedAndTheBonusMapLimit) {
  Place(admin, 2, {12, 14, 0});
  Place(sailor, 5, {40, 30, 0});
  auto* sailorMap = Part<MapLocationOnline>(r.Ship(sailor));
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminTeleportToPlayer(kSailor); }),
            Lines{"Tayfa oyuncusunun yanına ışınlandın."});
  EXPECT_EQ(Part<MapLocationOnline>(r.Ship(admin))->mapNumber.Value(), 5);
  // The admin may land beside the sailor rather than exactly on it, so a distance below 1 is
  // accepted.
  EXPECT_LT(Apart(r.Ship(admin)->transform().position(), {40, 30, 0}), 1.0f);

  // Bringing the sailor over from another map: its map changes while it still stands where it was.
  Place(admin, 2, {12, 14, 0});
  // Starts at a point about 51 units from the sailor's place, so the check below fails if the
  // watcher is never called.
  engine::Vec3 whereAtMapChange{-1, -1, 0};
  // Records where the ship stands at the moment its map number changes, which the final state
  // could not tell.
  sailorMap->mapNumber.Watch([&](const int32_t&, const int32_t&) { whereAtMapChange = r.Ship(sailor)->transform().position(); });
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminBringPlayer(kSailor); }), Lines{"Tayfa yanına getirildi."});
  // The watcher holds a reference to a local variable, so it is removed as soon as the command is
  // done.
  sailorMap->mapNumber.Watch({});
  EXPECT_EQ(sailorMap->mapNumber.Value(), 2);
  EXPECT_LT(Apart(whereAtMapChange, {40, 30, 0}), 1.0f) << "the map changed before the placement";
  EXPECT_LT(Apart(r.Ship(sailor)->transform().position(), {12, 14, 0}), 1.0f);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminBringPlayer(kAway); }), Lines{"Oyuncu bulunamadı."});
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminTeleportToPlayer(kAway); }), Lines{"Teleport hedefi bulunamadı."});

  auto* items = Part<PlayerItemInventoryOnline>(r.Ship(sailor));
  // Read just before the command; the tolerance of 1.0 below covers the time that passes until it
  // is carried out.
  const double networkNow = r.OnServer([] { return NetworkTimeNow(); });
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetInvisible(kSailor, true); }), Lines{"Tayfa görünmez yapıldı."});
  EXPECT_TRUE(items->invisibleActive.Value());
  // 86400 seconds is one day, the length given when invisibility is switched on without a
  // duration.
  EXPECT_NEAR(items->invisibleEndTime.Value(), networkNow + 86400, 1.0);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetInvisible(kSailor, false); }),
            Lines{"Tayfa görünmezliği kapatıldı."});
  EXPECT_FALSE(items->invisibleActive.Value());
  // Switching off also resets the end time, so no leftover end stays on the ship.
  EXPECT_EQ(items->invisibleEndTime.Value(), 0.0);

  // The admin's own god mode and speed, from its own client; both audited.
  auto* stats = Part<PlayerStatsOnline>(r.Ship(admin));
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetSelfGod(true); }), Lines{"God Mode açıldı."});
  EXPECT_TRUE(stats->adminGodMode.Value());
  // The multiplier is held between 0.25 and 10: 0.1 is raised to 0.25, and 25 below is lowered to
  // 10. The reply names the applied value.
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetSelfSpeed(0.1f); }), Lines{"Gemi hız çarpanı 0.25 yapıldı."});
  EXPECT_FLOAT_EQ(Part<ShipMovement>(r.Ship(admin))->speedMultiplier.Value(), 0.25f);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetSelfSpeed(25); }), Lines{"Gemi hız çarpanı 10 yapıldı."});
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetSelfGod(false); }), Lines{"God Mode kapatıldı."});
  EXPECT_FALSE(stats->adminGodMode.Value());
  const auto god = r.Audit("staff.self_god");
  // Switching on and switching off each leave an entry.
  ASSERT_EQ(god.size(), 2u);
  EXPECT_EQ(god[0].severity, AuditSeverity::Alert);
  const auto speed = r.Audit("staff.self_speed");
  ASSERT_EQ(speed.size(), 2u);
  // The audit keeps the value that was asked for, 0.1, and not the 0.25 that was applied.
  EXPECT_NE(speed[0].dataJson->find(R"("detail":"0.1")"), std::string::npos) << *speed[0].dataJson;
  // Typed as a chat line instead of sent as a command, yet it must end up in the same staff audit,
  // with the name and the count.
  r.Say(admin, "/npc Quintor 5");
  const auto spawn = r.Audit("staff.spawn_npc");
  ASSERT_EQ(spawn.size(), 1u);
  EXPECT_NE(spawn[0].message->find("spawn_npc: Quintor x5"), std::string::npos) << *spawn[0].message;

  auto* bonus = Part<PlayerBonusMapOnline>(r.Ship(sailor));
  // A negative limit is stored as 0, which means unlimited, and 5000 is cut to 999.
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetBonusMapDailyLimit(-5); }),
            Lines{"Bonus harita günlük sınırı kaldırıldı (sınırsız)."});
  r.pw.Sync();
  EXPECT_EQ(bonus->dailyLimit.Value(), 0);
  EXPECT_EQ(Admin([](AdminSystem& a) { a.CmdAdminSetBonusMapDailyLimit(5000); }),
            Lines{"Bonus harita günlük sınırı: her haritadan günde 999."});
  EXPECT_EQ(bonus->dailyLimit.Value(), 999);
  // Reads the sailor's own client copy, while the line above reads the server's.
  EXPECT_EQ(test::On<PlayerBonusMapOnline>(*r.clients[sailor], r.Ship(sailor))->dailyLimit.Value(), 999)
      << "pushed to the players online";
}

// Every grant and tool, sent by a player and by a moderator: no answer, nothing changed, the
// denied entry in the audit.
TEST_F(Tools, APlayerOrModeratorChangesNothing) {
  // No column for moderators here, since each of these operations is refused to them as well.
  struct Case {
    const char* op;
    std::function<void(AdminSystem&)> send;
  };
  // Most rows aim at the admin, whose values the snapshot below records. The gift to kAway covers
  // the offline path, where a grant let through would leave a pending file.
  const std::vector<Case> cases = {
      {"give_currency", [](AdminSystem& a) { a.CmdAdminGiveCurrency(kAdmin, "gold", 500); }},
      {"give_currency", [](AdminSystem& a) { a.CmdAdminGiveCurrency(kAway, "gold", 500); }},
      {"take_currency", [](AdminSystem& a) { a.CmdAdminTakeCurrency(kAdmin, "gold", 1); }},
      {"give_item", [](AdminSystem& a) { a.CmdAdminGiveInventory(kAdmin, "powder", 5); }},
      {"take_item", [](AdminSystem& a) { a.CmdAdminTakeInventory(kAdmin, "powder", 5); }},
      {"apply_buff", [](AdminSystem& a) { a.CmdAdminApplyBuff(kAdmin, "xp_boost", 5); }},
      {"clear_buffs", [](AdminSystem& a) { a.CmdAdminClearBuffs(kAdmin); }},
      {"heal", [](AdminSystem& a) { a.CmdAdminHealFull(kAdmin); }},
      {"respawn", [](AdminSystem& a) { a.CmdAdminRespawn(kAdmin); }},
      {"rename", [](AdminSystem& a) { a.CmdAdminRenamePlayer(kAdmin, "Ele Gecti"); }},
      {"max_level", [](AdminSystem& a) { a.CmdAdminMaxLevel(kAdmin); }},
      {"complete_all_quests", [](AdminSystem& a) { a.CmdAdminCompleteAllQuests(kAdmin); }},
      {"complete_all_trophies", [](AdminSystem& a) { a.CmdAdminCompleteAllTrophies(kAdmin); }},
      {"goto_player", [](AdminSystem& a) { a.CmdAdminTeleportToPlayer(kAdmin); }},
      {"bring_player", [](AdminSystem& a) { a.CmdAdminBringPlayer(kAdmin); }},
      {"invisible", [](AdminSystem& a) { a.CmdAdminSetInvisible(kAdmin, true); }},
      {"self_god", [](AdminSystem& a) { a.CmdAdminSetSelfGod(true); }},
      {"self_speed", [](AdminSystem& a) { a.CmdAdminSetSelfSpeed(5); }},
      {"bonusmap_daily_limit", [](AdminSystem& a) { a.CmdAdminSetBonusMapDailyLimit(3); }},
  };
  // The admin stands on map 2 and both senders on map 5, so a teleport let through in either
  // direction would change a map number.
  Place(admin, 2, {12, 14, 0});
  Place(sailor, 5, {40, 30, 0});
  Place(mod, 5, {44, 30, 0});
  // Takes everything the commands could visibly change as one list of texts, so a single
  // comparison covers it. The admin is recorded as the target; the two senders are recorded for
  // their map, god mode and speed, because goto and the self tools act on the one who sends them.
  auto state = [&] {
    std::vector<std::string> s;
    engine::GameObject* a = r.Ship(admin);
    s.push_back(std::to_string(Part<PlayerWalletOnline>(a)->gold.Value()));
    s.push_back(Part<PlayerShipProfileOnline>(a)->playerName.Value());
    s.push_back(std::to_string(Part<PlayerLevelOnline>(a)->currentLevel.Value()));
    s.push_back(std::to_string(Part<PlayerItemInventoryOnline>(a)->GetItemAmount("powder")));
    s.push_back(std::to_string(Part<PlayerItemInventoryOnline>(a)->invisibleActive.Value()));
    s.push_back(std::to_string(Part<MapLocationOnline>(a)->mapNumber.Value()));
    for (size_t who : {mod, sailor}) {
      s.push_back(std::to_string(Part<MapLocationOnline>(r.Ship(who))->mapNumber.Value()));
      s.push_back(std::to_string(Part<PlayerStatsOnline>(r.Ship(who))->adminGodMode.Value()));
      s.push_back(std::to_string(Part<ShipMovement>(r.Ship(who))->speedMultiplier.Value()));
    }
    s.push_back(std::to_string(Part<PlayerBonusMapOnline>(a)->dailyLimit.Value()));
    // A currency gift to the offline account 850 would show up as this file.
    s.push_back(std::to_string(std::filesystem::exists(r.Data("admin_pending/850.txt"))));
    return s;
  };
  const auto before = state();
  // Also sets the pauses. With a limit of ten entries a minute, the loop waits after every 2 * (10
  // - 1) = 18 refusals, when each sender has nine. The 19 cases from two senders make 38 refusals,
  // so it pauses at 18 and at 36.
  size_t denied = 0;
  for (const Case& c : cases) {
    for (size_t sender : {sailor, mod}) {
      SCOPED_TRACE(std::string(c.op) + (sender == mod ? " by a moderator" : " by a player"));
      // Each sender's connection stays below the audit's limit of refusals a minute.
      if (denied > 0 && denied % (2 * (StaffDirectory::DeniedEntriesPerMinute - 1)) == 0)
        r.pw.StepSeconds(StaffDirectory::DeniedWindowSeconds + 1);
      r.ClearSeen();
      r.Send(sender, c.send);
      EXPECT_TRUE(r.seen[sender].notices.empty()) << "no answer";
      // Compared after each command and not once at the end, so a change is reported with the
      // command that caused it and cannot be undone by a later one.
      EXPECT_EQ(state(), before);
      ++denied;
    }
  }
  const auto entries = r.Audit("security.staff_denied");
  // The exact total of 38 also shows that no refusal was held back and no summary entry was mixed
  // in, which the index arithmetic below relies on.
  ASSERT_EQ(entries.size(), 2 * cases.size()) << "every refusal written in full";
  // Entries come in the order sent, two for each case: case 3, the item gift, owns entries 6 and
  // 7, first the sailor's and then the moderator's.
  for (size_t i = 0; i < cases.size(); ++i)
    for (size_t k = 0; k < 2; ++k)
      EXPECT_NE(entries[2 * i + k].message->find(std::string(": ") + cases[i].op + " (hedef "), std::string::npos)
          << *entries[2 * i + k].message;
}

}  // namespace
}  // namespace tdw
