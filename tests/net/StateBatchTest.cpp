// A frame's object updates to one peer leave as one message: runs of updates in a batch are
// merged, other messages keep their places, and the client applies every update of a run.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NetRig.h"
#include "net/NetworkConnection.h"
#include "net/NetworkDiagnostics.h"
#include "net/StateBatch.h"

namespace tdw::net::test {

namespace {

using Bytes = std::vector<uint8_t>;

// A payload of one entry holding `size` bytes, as a send pass writes it.
Bytes Entries(size_t size) {
  NetworkWriter w;
  w.WriteVarUInt(1);
  w.WriteByte(2);
  w.WriteBlob(Bytes(size, 7));
  return w.buffer();
}
Bytes StateMessage(uint32_t netId, size_t size) { return EncodeMessage(msg::EntityState{netId, Entries(size)}); }
Bytes RawStateMessage(uint32_t netId, Bytes payload) {
  return EncodeMessage(msg::EntityState{netId, std::move(payload)});
}
Bytes OtherMessage(uint32_t netId) { return EncodeMessage(msg::ObjectDestroy{netId}); }

Bytes Batch(const std::vector<Bytes>& messages) {
  NetworkWriter w;
  for (const Bytes& m : messages) {
    w.WriteVarUInt(m.size());
    w.WriteBytes(m);
  }
  return w.buffer();
}

// The batch read back: each message as "state <id>:<payload size>", "states [..]" or "other".
std::vector<std::string> Read(const Bytes& batch) {
  std::vector<std::string> out;
  const bool framed = ForEachMessage(batch, 1 << 20, [&](std::span<const uint8_t> m) {
    NetworkReader r(m);
    const uint32_t type = r.ReadUInt32Fixed();
    msg::EntityState s;
    // The size of the payload's one entry ("bad": not one entry).
    auto size = [](std::span<const uint8_t> payload) {
      NetworkReader e(payload);
      const bool one = e.ReadVarUInt() == 1;
      e.ReadByte();
      const size_t n = e.ReadBlob().size();
      return one && e.ok() && e.AtEnd() ? std::to_string(n) : std::string("bad");
    };
    if (type == MessageId<msg::EntityState>()) {
      EXPECT_TRUE(net::Read(r, s) && r.AtEnd());
      out.push_back("state " + std::to_string(s.netId) + ":" + size(s.payload));
    } else if (type == MessageId<msg::EntityStatesTag>()) {
      std::string run = "states";
      EXPECT_TRUE(ForEachMergedState(m.subspan(4), [&](uint32_t netId, std::span<const uint8_t> payload) {
        run += " " + std::to_string(netId) + ":" + size(payload);
        return true;
      }));
      out.push_back(run);
    } else {
      out.push_back("other");
    }
    return true;
  });
  EXPECT_TRUE(framed);
  return out;
}

}  // namespace

TEST(StateBatch, RunsOfUpdatesMergeAndEveryOtherMessageKeepsItsPlace) {
  constexpr size_t big = 300;  // a length that takes two bytes
  struct Case {
    const char* what;
    std::vector<Bytes> batch;
    size_t maxMessage;
    std::vector<std::string> merged;  // empty: the batch goes as it is
  };
  const std::vector<Case> cases = {
      {"no run", {StateMessage(1, 1), OtherMessage(2), StateMessage(3, 0)}, 1 << 20, {}},
      {"two runs around another message",
       {StateMessage(1, 2), StateMessage(300, big), OtherMessage(9), StateMessage(4, 0), StateMessage(5, 1),
        StateMessage(6, 1)},
       1 << 20,
       {"states 1:2 300:300", "other", "states 4:0 5:1 6:1"}},
      {"a run longer than a message may be is cut",
       {StateMessage(1, big), StateMessage(2, big), StateMessage(3, big), StateMessage(4, 1)},
       630,
       {"states 1:300 2:300", "states 3:300 4:1"}},
      // A payload that does not read as entries to its end goes as it came, and ends a run.
      {"an update that does not read stays alone",
       {StateMessage(1, 1), RawStateMessage(2, {5, 1}), StateMessage(3, 1), StateMessage(4, 1),
        RawStateMessage(5, {}), StateMessage(6, 1)},
       1 << 20,
       {"state 1:1", "state 2:bad", "states 3:1 4:1", "state 5:bad", "state 6:1"}},
  };
  for (const Case& c : cases) {
    const Bytes batch = Batch(c.batch);
    Bytes out = {0xEE};
    const bool merged = MergeStateRuns(batch, c.maxMessage, out);
    EXPECT_EQ(merged, !c.merged.empty()) << c.what;
    if (!merged) {
      EXPECT_EQ(out, Bytes{0xEE}) << c.what;
      continue;
    }
    EXPECT_EQ(Read(out), c.merged) << c.what;
    EXPECT_LT(out.size(), batch.size()) << c.what;
    ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
      EXPECT_LE(m.size(), c.maxMessage) << c.what;
      return true;
    });
  }
  // A batch that does not split into messages is left as it is.
  Bytes cut = Batch({StateMessage(1, 1), StateMessage(2, 2)});
  cut.pop_back();
  Bytes out;
  EXPECT_FALSE(MergeStateRuns(cut, 1 << 20, out));
}

TEST(StateBatch, AMergedMessageWithABadRecordIsRefusedAndAnEmptyOneToo) {
  auto count = [](const Bytes& body) {
    int seen = 0;
    const bool read = ForEachMergedState(body, [&](uint32_t, std::span<const uint8_t>) { return ++seen, true; });
    return std::pair{read, seen};
  };
  EXPECT_EQ(count({}), (std::pair{false, 0}));
  // Net id 1 with one entry (key 1 * 4 + 1), behaviour 2 with 3 bytes in one byte (2 * 16 + 3).
  Bytes body = {0x05, 0x23, 7, 7, 7};
  EXPECT_EQ(count(body), (std::pair{true, 1}));
  const std::vector<Bytes> bad = {
      {0x09, 0x25, 0x01},              // an entry's bytes run past the end
      {0x0B, 0x21, 0x01},              // the key promises three entries, one follows
      {0x08, 0x05, 0x21, 0x01},        // a count that follows the key promises more
      {0x09, 0xF2},                    // the indexed form cut before its length
      {0x09, 0xF2, 0x10, 0x01},        // the indexed form's bytes run past the end
      {0x09, 0xFF, 0x0F},              // the escaped form cut after its index
      {0x09, 0xFF, 0x0F, 0x09, 0x01},  // the escaped form's bytes run past the end
  };
  for (const Bytes& b : bad) {
    Bytes cut = body;
    cut.insert(cut.end(), b.begin(), b.end());
    EXPECT_EQ(count(cut), (std::pair{false, 1})) << testing::PrintToString(b);
  }
}

TEST(StateBatch, AMergedRecordGivesBackTheUpdateItWasMadeFromAndItsOwnSize) {
  // Payloads of every shape a record writes: the one-byte, the indexed and the escaped entry
  // header, counts kept in the key and written after it, net ids of every width.
  auto payload = [](std::vector<std::pair<uint8_t, size_t>> entries) {
    NetworkWriter w;
    w.WriteVarUInt(entries.size());
    for (auto [index, size] : entries) {
      w.WriteByte(index);
      Bytes bytes(size);
      for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(index + i);
      w.WriteBlob(bytes);
    }
    return w.buffer();
  };
  struct Case {
    uint32_t netId;
    Bytes payload;
    bool escaped = false;  // an entry of behaviour 15 or later: a byte more than before
  };
  const std::vector<Case> cases = {
      {1, payload({{0, 0}})},
      {60, payload({{14, 15}})},
      {61, payload({{15, 1}}), true},
      {240, payload({{3, 16}, {4, 2}})},
      {2287, payload({{1, 300}, {14, 15}, {20, 0}}), true},
      {2288, payload({})},
      {16955, payload({{0, 1}, {1, 1}, {2, 1}, {3, 1}})},
      {70000, payload({{9, 10}})},
      {UINT32_MAX, payload({{255, 4}, {0, 2}}), true},
  };
  std::vector<Bytes> batch;
  for (const Case& c : cases) batch.push_back(RawStateMessage(c.netId, c.payload));
  const Bytes whole = Batch(batch);
  Bytes out;
  ASSERT_TRUE(MergeStateRuns(whole, 1 << 20, out));
  size_t seen = 0, records = 0, messages = 0;
  ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
    ++messages;
    EXPECT_TRUE(ForEachMergedState(m.subspan(4), [&](uint32_t netId, std::span<const uint8_t> p, size_t wire) {
      EXPECT_LT(seen, cases.size());
      if (seen >= cases.size()) return false;
      EXPECT_EQ(netId, cases[seen].netId);
      EXPECT_EQ(Bytes(p.begin(), p.end()), cases[seen].payload) << netId;
      // Never longer than the net id and the payload it stands for, but for an escaped entry.
      NetworkWriter id;
      id.WriteVarUInt(netId);
      EXPECT_LE(wire, id.data().size() + p.size() + (cases[seen].escaped ? 1 : 0)) << netId;
      ++seen;
      records += wire;
      return true;
    }));
    EXPECT_EQ(records, m.size() - 4);
    return true;
  });
  EXPECT_EQ(messages, 1u);
  EXPECT_EQ(seen, cases.size());
}

TEST(StateBatch, ObjectsChangedInOneFrameReachEachClientInOneMessage) {
  NetRig rig;
  rig.StartAll();
  TestShip* shipA = rig.ServerShipOf(rig.A());
  TestShip* shipB = rig.ServerShipOf(rig.B());
  std::map<std::string, int> sent;
  auto& tap = OutgoingDiagnostics::For(rig.server);
  const int token = tap.Subscribe([&](const OutgoingMessage& m) { sent[std::string(m.name)] += m.recipients; });
  NetRig::On(rig.A(), shipB->netId())->journal.clear();
  NetRig::On(rig.B(), shipA->netId())->journal.clear();

  shipA->playerName = std::string("Ada");
  shipB->playerName = std::string("Bo");
  rig.Step(2);
  // Each client observes both ships: one merged message each, no update alone.
  EXPECT_EQ(sent["tdw.EntityStates"], 2);
  EXPECT_EQ(sent["tdw.EntityState"], 0);
  for (NetworkClient* c : {&rig.A(), &rig.B()}) {
    EXPECT_EQ(NetRig::On(*c, shipA->netId())->playerName.Value(), "Ada");
    EXPECT_EQ(NetRig::On(*c, shipB->netId())->playerName.Value(), "Bo");
  }
  EXPECT_EQ(NetRig::On(rig.A(), shipB->netId())->journal, (std::vector<std::string>{"name Player->Bo"}));
  EXPECT_EQ(NetRig::On(rig.B(), shipA->netId())->journal, (std::vector<std::string>{"name Player->Ada"}));

  // One change alone goes as it always did.
  sent.clear();
  shipA->playerName = std::string("Ann");
  rig.Step(2);
  EXPECT_EQ(sent["tdw.EntityState"], 2);
  EXPECT_EQ(sent["tdw.EntityStates"], 0);
  EXPECT_EQ(NetRig::On(rig.B(), shipA->netId())->playerName.Value(), "Ann");
  tap.Unsubscribe(token);
}

}  // namespace tdw::net::test
