#pragma once
// The guild tests' world: the player tests' server world, whose module list makes the guild
// store, with helpers to found guilds, read the stored forms and summarise records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/guild/GuildManagerOnline.h"
#include "support/PlayerWorld.h"

namespace tdw::test {

struct GuildWorld {
  PlayerWorld w;
  GuildManagerOnline& store() {
    auto* s = GuildManagerOnline::Instance();
    if (!s) throw std::logic_error("the server's module list made no guild store");
    return *s;
  }
  engine::Preferences& prefs() { return w.world().prefs(); }
  std::filesystem::path Data(const std::string& file) const { return w.dir().path() / "data" / file; }
  // A stored file as the disk holds it once the save writer has written what it was given.
  std::string Mirror(const std::string& file) {
    EXPECT_TRUE(AtomicFileUtility::For(w.world()).FlushPendingWrites(60000));
    std::ifstream in(Data(file), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteMirror(const std::string& file, const std::string& text) const {
    std::filesystem::create_directories(Data(file).parent_path());
    std::ofstream(Data(file), std::ios::binary) << text;
  }
  static std::string Key(int id, const std::string& suffix) {
    return "Season_1_Guild_" + std::to_string(id) + "_" + suffix;
  }
  // Founds a guild; fails the test when refused.
  GuildData* Found(int leader, const std::string& name, const std::string& tag, const std::string& player = "Lead") {
    GuildData* g = nullptr;
    std::string error;
    EXPECT_TRUE(store().ServerCreateGuild(leader, player, 5, name, tag, g, error)) << name << ": " << error;
    return g;
  }
  // Applies and is accepted by the guild's leader.
  void Join(GuildData* g, int accountId, const std::string& name) {
    std::string error;
    EXPECT_TRUE(store().ServerApplyToGuild(accountId, name, 3, g->guildId, error)) << error;
    EXPECT_TRUE(store().ServerAcceptApplication(g->leaderAccountId, accountId, error)) << error;
  }
  static std::vector<ServerAuditLog::Entry> Audit(const std::string& kind) {
    ServerAuditLog::Filter f;
    f.kind = kind;
    auto out = ServerAuditLog::Latest(1000, &f);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    return out;
  }
};

// "id:name:rank:level" per member, joined by " ".
inline std::string Members(const GuildData& g) {
  std::string out;
  for (const auto& m : g.members)
    out += (out.empty() ? "" : " ") + std::to_string(m.accountId) + ":" + m.playerName + ":" +
           std::to_string(static_cast<int>(m.rank)) + ":" + std::to_string(m.level);
  return out;
}
inline std::string Applications(const GuildData& g) {
  std::string out;
  for (const auto& m : g.applications)
    out += (out.empty() ? "" : " ") + std::to_string(m.accountId) + ":" + m.playerName + ":" + std::to_string(m.level);
  return out;
}
inline std::string Actions(const GuildData& g) {
  std::string out;
  for (const auto& e : g.logs) out += (out.empty() ? "" : "|") + e.memberName + "=" + e.action;
  return out;
}

}  // namespace tdw::test
