#pragma once
// What the teleport tests share: a server world with the real "Player" template, the
// shipped tables and the world maps; an owner's client logged in through the scripted
// website whose views record the countdown panel's events and the notices, each with the
// server's network time at which it arrived.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ItemRig.h"
#include "game/common/ChannelCountdown.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/items/ItemViewEvents.h"
#include "game/maps/ShipMovement.h"
#include "game/login_bonus/LoginBonusTestKit.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw::test {

struct ChannelHeard {
  struct Countdown {
    char kind;  // 'S' shown, 'U' updated, 'H' hidden
    int seconds;
    std::string format;
    double at;
  };
  std::vector<Countdown> countdown;
  std::vector<std::string> notices;
  std::vector<std::string> bookPicks;
  int huntHidden = 0;
  std::vector<ViewSubscription> subs;
  const engine::World* server = nullptr;

  double Now() const {
    engine::World::Scope s(*const_cast<engine::World*>(server));
    return NetworkTimeNow();
  }
  std::function<void(engine::World&)> Scene() {
    return [this](engine::World& cw) {
      subs.push_back(ViewEvent<ChannelCountdownShown>::Subscribe(
          cw, [this](const auto& e) { countdown.push_back({'S', e.seconds, e.format, Now()}); }));
      subs.push_back(ViewEvent<ChannelCountdownUpdated>::Subscribe(
          cw, [this](const auto& e) { countdown.push_back({'U', e.seconds, {}, Now()}); }));
      subs.push_back(ViewEvent<ChannelCountdownHidden>::Subscribe(
          cw, [this](const auto&) { countdown.push_back({'H', 0, {}, Now()}); }));
      subs.push_back(ViewEvent<ShortNotice>::Subscribe(cw, [this](const auto& e) { notices.push_back(e.text); }));
      subs.push_back(ViewEvent<HuntBuffHidden>::Subscribe(cw, [this](const auto&) { ++huntHidden; }));
      subs.push_back(
          ViewEvent<TeleportBookPickRequested>::Subscribe(cw, [this](const auto& e) { bookPicks.push_back(e.itemId); }));
    };
  }
};

class TeleportWorld {
 public:
  using Client = PlayerWorld::Client;
  // `more` adds to the client's scene (its HUD, say).
  Client& Join(int account, ChannelHeard& heard, const std::function<void(engine::World&)>& more = {}) {
    heard.server = &w.world();
    // The day's login bonus came in an earlier session; its notice stays out of those heard.
    CountedToday(w.world(), account);
    Client& c = w.AddClient(account, [&heard, &more](engine::World& cw) {
      heard.Scene()(cw);
      if (more) more(cw);
    });
    auto* session = Part<PlayerSessionSaveOnline>(w.ServerShipOf(c));
    w.StepUntil([&] { return session->IsSessionLoaded(); });
    w.Sync();
    return c;
  }
  // Runs `fn` on a client's own copy of its ship, as its input would.
  template <typename Fn>
  void AsClient(const Client& c, Fn fn) {
    engine::World::Scope scope(*c.world);
    fn(c.localPlayer()->GetComponent<PlayerItemInventoryOnline>());
  }
  // Puts the ship at an exact point of the server's movement.
  static void PutAt(engine::GameObject* ship, engine::Vec2 p) { Part<ShipMovement>(ship)->basePos = p; }
  static engine::Vec2 At(engine::GameObject* ship) { return Part<ShipMovement>(ship)->ServerBasePos(); }
  // The text the server composes for a key (its localisation table, else the fallback).
  std::string L(std::string_view key, std::string_view fallback) {
    engine::World::Scope s(w.world());
    return PlayerItemInventoryOnline::L(key, fallback);
  }

  PlayerWorld w;
};

}  // namespace tdw::test
