// The read-only traffic taps: the server's report of every message it hands a peer, by type
// and call name, size and recipient; the client's observer of the calls it runs.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetRig.h"
#include "net/NetworkDiagnostics.h"

namespace tdw::net::test {

struct TapNoteMsg {
  std::string text;
};
TDW_NET_MESSAGE(TapNoteMsg, text);

namespace {

struct Totals {
  std::map<std::string, std::pair<int64_t, int64_t>> byName;  // count, bytes
  void Add(const OutgoingMessage& m) {
    auto& [count, bytes] = byName[std::string(m.name)];
    count += m.recipients;
    bytes += static_cast<int64_t>(m.bytes) * m.recipients;
  }
};

TEST(Diagnostics, TheServerReportsEachMessageOncePerRecipientWithTheCallsName) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* serverB = rig.ServerShipOf(rig.B());
  std::vector<std::string> heard;
  rig.A().RegisterHandler<TapNoteMsg>([&](const TapNoteMsg& m) { heard.push_back("a " + m.text); });
  rig.B().RegisterHandler<TapNoteMsg>([&](const TapNoteMsg& m) { heard.push_back("b " + m.text); });

  auto& tap = OutgoingDiagnostics::For(rig.server);
  tap.NoteName<TapNoteMsg>();
  Totals totals;
  const int token = tap.Subscribe([&](const OutgoingMessage& m) { totals.Add(m); });
  rig.S().SendToAll(TapNoteMsg{"hello"});                            // two peers
  serverA->RpcSplash(engine::Vec3{1, 2, 0}, 0.5f);                   // A's observers: both
  serverA->RpcToOthers(7);                                           // B alone
  serverA->TargetNotice(serverB->connectionToClient(), std::string("X"));
  rig.Step(3);

  const auto bytes = EncodeMessage(TapNoteMsg{"hello"}).size();
  EXPECT_EQ(totals.byName["TapNoteMsg"], (std::pair<int64_t, int64_t>{2, 2 * static_cast<int64_t>(bytes)}));
  EXPECT_EQ(totals.byName["Rpc:RpcSplash"].first, 2);
  EXPECT_EQ(totals.byName["Rpc:RpcToOthers"].first, 1);
  EXPECT_EQ(totals.byName["Rpc:TargetNotice"].first, 1);
  EXPECT_EQ(totals.byName["Rpc:RpcSplash"].second % 2, 0) << "the same bytes for each peer";
  // The tap only listens: every message still arrived as sent.
  EXPECT_EQ(heard, (std::vector<std::string>{"a hello", "b hello"}));
  EXPECT_EQ(NetRig::On(rig.B(), serverA->netId())->journal.back(), "notice X true");

  // Gone once unsubscribed.
  tap.Unsubscribe(token);
  const auto before = totals.byName;
  rig.S().SendToAll(TapNoteMsg{"again"});
  rig.Step(2);
  EXPECT_EQ(totals.byName, before);
}

TEST(Diagnostics, TheClientObservesEachCallBeforeItRuns) {
  NetRig rig;
  rig.StartAll();
  TestShip* serverA = rig.ServerShipOf(rig.A());
  TestShip* aOnB = NetRig::On(rig.B(), serverA->netId());
  std::vector<std::string> seen;
  const int token = ClientCallObservers::For(rig.b).Subscribe([&](std::string_view component, std::string_view call) {
    // Before the body: the journal does not hold the call yet.
    seen.push_back(std::string(component) + "::" + std::string(call) + " after " + std::to_string(aOnB->journal.size()));
  });
  aOnB->journal.clear();
  serverA->RpcSplash(engine::Vec3{}, 1.0f);
  serverA->RpcToOthers(3);
  rig.Step(3);
  EXPECT_EQ(seen, (std::vector<std::string>{"TestShip::RpcSplash after 0", "TestShip::RpcToOthers after 1"}));
  EXPECT_EQ(aOnB->journal, (std::vector<std::string>{"splash 0 0 1", "others 3"})) << "the calls ran unchanged";
  ClientCallObservers::For(rig.b).Unsubscribe(token);
  serverA->RpcToOthers(4);
  rig.Step(3);
  EXPECT_EQ(seen.size(), 2u);
}

}  // namespace
}  // namespace tdw::net::test
