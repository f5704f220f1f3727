#pragma once
// The staff tests' world: the real server with its module list and clients on the real "Player"
// template, the operator's default admins written before the server starts, and what each
// client was shown (notices, chat system lines, the ban lock, the admin panel's answers).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GameObject.h"
#include "game/admin/AdminEventViewEvents.h"
#include "game/admin/AdminSystem.h"
#include "game/chat/ChatModule.h"
#include "game/chat/ChatViewEvents.h"
#include "game/chat/PlayerChatOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "support/PlayerWorld.h"
#include "net/NetworkServer.h"
#include "support/TempDir.h"

namespace tdw::test {

struct AdminRig {
  using Client = PlayerWorld::Client;
  struct Seen {
    std::vector<std::string> notices, system, banLock;
    std::vector<AdminSearchResultShown> searches;
    std::vector<AdminStaffListShown> staffLists;
    std::vector<int> counts;
    std::vector<AdminEventsShown> events;
    std::vector<AdminInvadersStatusShown> invaders;
    std::vector<AdminClashStatusShown> clash;
  };

  // `defaultAdmins` is the text of "default_admin_ids.txt" ("" writes no file).
  explicit AdminRig(std::string defaultAdmins = "")
      : pw(PlayerWorld::Sea::Quiet, [text = std::move(defaultAdmins)](engine::World& w) {
          if (!text.empty()) WriteText(w.persistentDataPath() / "default_admin_ids.txt", text);
        }) {}

  // Connects the account and, unless `waitForLogin` is false, waits for its login.
  size_t Add(int account, const std::string& name, bool waitForLogin = true) {
    // The day's login bonus is paid already: its notice would stand among the staff replies.
    CountedToday(pw.world(), account);
    auto install = [this](engine::World& cw) {
      ChatModule::InstallClientScene(cw);
      if (scene) scene(cw);
    };
    Client& c = waitForLogin ? pw.AddClient(account, install, name)
                             : pw.Connect("good-" + std::to_string(account) + ":" + name, install);
    const size_t i = clients.size();
    clients.push_back(&c);
    seen.emplace_back();
    engine::World& cw = *c.world;
    subs.push_back(
        ViewEvent<ShortNotice>::Subscribe(cw, [this, i](const ShortNotice& e) { seen[i].notices.push_back(e.text); }));
    subs.push_back(ViewEvent<ChatSystemLineShown>::Subscribe(
        cw, [this, i](const ChatSystemLineShown& e) { seen[i].system.push_back(e.text); }));
    subs.push_back(ViewEvent<ChatBanLockShown>::Subscribe(
        cw, [this, i](const ChatBanLockShown& e) { seen[i].banLock.push_back(e.message); }));
    subs.push_back(ViewEvent<AdminSearchResultShown>::Subscribe(
        cw, [this, i](const AdminSearchResultShown& e) { seen[i].searches.push_back(e); }));
    subs.push_back(ViewEvent<AdminStaffListShown>::Subscribe(
        cw, [this, i](const AdminStaffListShown& e) { seen[i].staffLists.push_back(e); }));
    subs.push_back(ViewEvent<AdminOnlineCountShown>::Subscribe(
        cw, [this, i](const AdminOnlineCountShown& e) { seen[i].counts.push_back(e.count); }));
    subs.push_back(ViewEvent<AdminEventsShown>::Subscribe(
        cw, [this, i](const AdminEventsShown& e) { seen[i].events.push_back(e); }));
    subs.push_back(ViewEvent<AdminInvadersStatusShown>::Subscribe(
        cw, [this, i](const AdminInvadersStatusShown& e) { seen[i].invaders.push_back(e); }));
    subs.push_back(ViewEvent<AdminClashStatusShown>::Subscribe(
        cw, [this, i](const AdminClashStatusShown& e) { seen[i].clash.push_back(e); }));
    return i;
  }

  engine::GameObject* Ship(size_t i) { return pw.ServerShipOf(*clients[i]); }
  AdminSystem* Staff(size_t i) { return Part<AdminSystem>(Ship(i)); }
  // The client's own staff component, from which the admin panel sends its commands.
  AdminSystem* Own(size_t i) { return Part<AdminSystem>(clients[i]->localPlayer()); }
  // Runs `send` on client i's world (a command from its own staff component), then lets it arrive.
  template <typename F>
  void Send(size_t i, F&& send) {
    {
      engine::World::Scope s(*clients[i]->world);
      send(*Own(i));
    }
    pw.Step(3);
    pw.Sync();
  }
  void SetRole(size_t i, StaffRole role) {
    Staff(i)->role = role;
    pw.Sync();
  }
  void Say(size_t i, const std::string& text) {
    {
      engine::World::Scope s(*clients[i]->world);
      clients[i]->localPlayer()->GetComponent<PlayerChatOnline>()->SendChatMessage(text, 0);
    }
    pw.Step(3);
    pw.StepSeconds(1.1);  // the chat's flood bucket refills
  }
  template <typename F>
  auto OnServer(F&& f) {
    engine::World::Scope s(pw.world());
    return f();
  }
  std::vector<ServerAuditLog::Entry> Audit(std::string_view kind) {
    engine::World::Scope s(pw.world());
    ServerAuditLog::Flush();
    ServerAuditLog::Filter f;
    f.kind = std::string(kind);
    auto got = ServerAuditLog::Latest(500, &f);
    std::reverse(got.begin(), got.end());  // oldest first
    return got;
  }
  int64_t Long(int account, const char* key) {
    return OnServer([&] { return PlayerSaveUtility::LoadLong(account, key, 0); });
  }
  std::string Str(int account, const char* key) {
    return OnServer([&] { return PlayerSaveUtility::LoadString(account, key, "?"); });
  }
  size_t Connections() {
    return OnServer([&] { return net::NetworkServer::For(pw.world()).connections().size(); });
  }
  std::filesystem::path Data(const char* file) const { return pw.dir().path() / "data" / file; }
  // Every client gone, then a fresh server world on the same folder: what a restart (or a
  // crash after the last write reached the disk) leaves behind.
  void Restart() {
    subs.clear();
    clients.clear();
    seen.clear();
    pw.Restart();
  }
  void ClearSeen() {
    for (auto& s : seen) s = Seen{};
  }

  PlayerWorld pw;
  // More of the client's game scene, installed after the chat's on every client added.
  std::function<void(engine::World&)> scene;
  std::vector<Client*> clients;
  std::vector<Seen> seen;
  std::vector<ViewSubscription> subs;
};

}  // namespace tdw::test
