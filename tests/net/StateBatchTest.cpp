// A frame's object updates to one peer leave as one message: runs of updates in a batch are
// merged, other messages keep their places, and the client applies every update of a run.
#include <algorithm>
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

// A payload of one entry holding `size` bytes, as a send pass writes it (the bytes 7 read as
// a change mask of the first three fields and their bytes).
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
uint32_t TypeId(std::span<const uint8_t> m) {
  NetworkReader r(m);
  return r.ReadUInt32Fixed();
}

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
      {"no update", {OtherMessage(1), OtherMessage(2)}, 1 << 20, {}},
      {"no update that merges", {RawStateMessage(1, {5, 1}), OtherMessage(2), StateMessage(3, 0)}, 1 << 20, {}},
      // An update alone is a message of one record: shorter.
      {"updates alone", {StateMessage(1, 1), OtherMessage(2), StateMessage(3, 1)}, 1 << 20,
       {"states 1:1", "other", "states 3:1"}},
      {"two runs around another message",
       {StateMessage(1, 2), StateMessage(300, big), OtherMessage(9), StateMessage(4, 1), StateMessage(5, 1),
        StateMessage(6, 1)},
       1 << 20,
       {"states 1:2 300:300", "other", "states 4:1 5:1 6:1"}},
      {"a run longer than a message may be is cut",
       {StateMessage(1, big), StateMessage(2, big), StateMessage(3, big), StateMessage(4, 1)},
       630,
       {"states 1:300 2:300", "states 3:300 4:1"}},
      // A payload that does not read as entries to its end goes as it came, and ends a run.
      {"an update that does not read stays alone",
       {StateMessage(1, 1), RawStateMessage(2, {5, 1}), StateMessage(3, 1), StateMessage(4, 1),
        RawStateMessage(5, {}), StateMessage(6, 1)},
       1 << 20,
       {"states 1:1", "state 2:bad", "states 3:1 4:1", "state 5:bad", "states 6:1"}},
      // An entry that does not begin with a change mask written the shortest way (none at
      // all; 7 in two bytes) goes as it came, so that a record gives back the same bytes.
      {"an entry without its mask stays alone",
       {StateMessage(1, 1), StateMessage(2, 0), StateMessage(3, 1), RawStateMessage(4, {1, 2, 2, 241, 0}),
        StateMessage(5, 1), StateMessage(6, 1)},
       1 << 20,
       {"states 1:1", "state 2:0", "states 3:1", "state 4:2", "states 5:1 6:1"}},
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
      {0x09, 0x20},                    // an entry without its mask
      {0x09, 0x21, 0xC1},              // a two-byte mask cut after its first
      {0x09, 0x22, 0xFF, 0xF5},        // a long mask cut inside its compact form
      {0x11, 0x21, 0x01},              // a step down by two from net id 1
  };
  for (const Bytes& b : bad) {
    Bytes cut = body;
    cut.insert(cut.end(), b.begin(), b.end());
    EXPECT_EQ(count(cut), (std::pair{false, 1})) << testing::PrintToString(b);
  }
  // A step up past the largest net id (the first key, seven bits a byte: UINT32_MAX * 4 + 1).
  const Bytes top = {0xFD, 0xFF, 0xFF, 0xFF, 0x3F, 0x21, 0x01, 0x05, 0x21, 0x01};
  EXPECT_EQ(count(top), (std::pair{false, 1}));
  // First keys that do not read: cut, not written the shortest way, past a net id's range.
  const std::vector<Bytes> badFirst = {
      {0x85},
      {0x85, 0x00, 0x23, 7, 7, 7},
      {0xFD, 0xFF, 0xFF, 0xFF, 0x40, 0x21, 0x01},
      {0x80, 0x80, 0x80, 0x80, 0x80, 0x01, 0x21, 0x01},
  };
  for (const Bytes& b : badFirst) EXPECT_EQ(count(b), (std::pair{false, 0})) << testing::PrintToString(b);
}

TEST(StateBatch, AMergedRecordGivesBackTheUpdateItWasMadeFromAndItsOwnSize) {
  // Payloads of every shape a record writes: the one-byte, the indexed and the escaped entry
  // header, counts kept in the key and written after it, masks of every form, net ids of
  // every width and steps between them up and down.
  struct Entry {
    uint8_t index;
    uint64_t mask;
    size_t size;  // the fields' bytes after the mask
  };
  auto payload = [](std::vector<Entry> entries) {
    NetworkWriter w;
    w.WriteVarUInt(entries.size());
    for (const Entry& e : entries) {
      NetworkWriter blob;
      blob.WriteVarUInt(e.mask);
      for (size_t i = 0; i < e.size; ++i) blob.WriteByte(static_cast<uint8_t>(e.index + i));
      w.WriteByte(e.index);
      w.WriteBlob(blob.data());
    }
    return w.buffer();
  };
  constexpr uint64_t kTop = uint64_t{1} << 63;
  struct Case {
    uint32_t netId;
    Bytes payload;
    bool longer = false;  // an escaped entry or a long mask: a byte more than before
  };
  const std::vector<Case> cases = {
      {1, payload({{0, 0, 0}})},
      {60, payload({{14, 127, 14}})},
      {61, payload({{15, 1, 0}}), true},
      {240, payload({{3, 1 << 8, 15}, {4, 3, 1}})},
      {2287, payload({{1, 0x181, 300}, {14, kTop, 14}, {20, 16127, 0}}), true},
      {2288, payload({})},
      {16955, payload({{0, 1, 0}, {1, 16128, 1}, {2, kTop | 1, 1}, {3, 2, 1}}), true},
      {70000, payload({{9, 1 << 8, 8}})},
      {UINT32_MAX, payload({{255, 4, 3}, {0, 2, 1}}), true},
      {5, payload({{2, 1, 4}})},
      {4, payload({{2, 1, 4}})},
      {6, payload({{2, 1, 4}})},
  };
  std::vector<Bytes> batch;
  for (const Case& c : cases) batch.push_back(RawStateMessage(c.netId, c.payload));
  const Bytes whole = Batch(batch);
  Bytes out;
  ASSERT_TRUE(MergeStateRuns(whole, 1 << 20, out));
  // The records come in net id order.
  std::vector<Case> sorted = cases;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Case& a, const Case& b) { return a.netId < b.netId; });
  size_t seen = 0, records = 0, messages = 0;
  uint32_t previous = 0;
  ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
    ++messages;
    EXPECT_TRUE(ForEachMergedState(m.subspan(4), [&](uint32_t netId, std::span<const uint8_t> p, size_t wire) {
      EXPECT_LT(seen, sorted.size());
      if (seen >= sorted.size()) return false;
      EXPECT_EQ(netId, sorted[seen].netId);
      EXPECT_EQ(Bytes(p.begin(), p.end()), sorted[seen].payload) << netId;
      // Never longer than the net id (after the first: its step from the record before) and
      // the payload it stands for, but for an escaped entry or a long mask.
      const uint64_t step = seen == 0 ? netId
                            : netId > previous ? 2 * uint64_t{netId - previous} - 1
                                               : 2 * uint64_t{previous - netId};
      NetworkWriter id;
      id.WriteVarUInt(step);
      EXPECT_LE(wire, id.data().size() + p.size() + (sorted[seen].longer ? 1 : 0)) << netId;
      previous = netId;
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

TEST(StateBatch, ARunGoesInNetIdOrderAndASailingShipsPositionTakesThreeBytesBesideItsFields) {
  // A position (field 8 of its behaviour, 8 bytes) for each of a run of ships a few ids
  // apart, in the order a send pass met them: in net id order, and after the first one byte
  // of key, one of entry header, one of mask. An object's two updates keep their order.
  auto position = [](uint32_t netId, uint8_t fill = 1) {
    NetworkWriter blob, w;
    blob.WriteVarUInt(uint64_t{1} << 8);
    blob.WriteBytes(Bytes(8, fill));
    w.WriteVarUInt(1);
    w.WriteByte(3);
    w.WriteBlob(blob.data());
    return RawStateMessage(netId, w.buffer());
  };
  const std::vector<Bytes> batch = {position(1003), position(1030, 2), position(1001), position(1030, 3),
                                    position(972), OtherMessage(5), position(1000), position(999)};
  Bytes out;
  ASSERT_TRUE(MergeStateRuns(Batch(batch), 1 << 20, out));
  std::vector<std::string> read;
  std::vector<size_t> sizes;
  ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
    NetworkReader type(m);
    if (type.ReadUInt32Fixed() != MessageId<msg::EntityStatesTag>()) return read.push_back("other"), true;
    EXPECT_TRUE(ForEachMergedState(m.subspan(4), [&](uint32_t netId, std::span<const uint8_t> p, size_t wire) {
      read.push_back(std::to_string(netId) + ":" + std::to_string(p.back()));
      sizes.push_back(wire);
      return true;
    }));
    return true;
  });
  // The runs are sorted each on its own; another message between them keeps its place.
  EXPECT_EQ(read, (std::vector<std::string>{"972:1", "1001:1", "1003:1", "1030:2", "1030:3", "other", "999:1",
                                            "1000:1"}));
  // A message's first key is its net id (972 * 4 + 1: two bytes of seven bits).
  EXPECT_EQ(sizes, (std::vector<size_t>{12, 11, 11, 11, 11, 12, 11}));
}

TEST(StateBatch, AMergedMessageThatEndsItsBatchGoesWithoutItsTypeIdAndLength) {
  struct Case {
    std::vector<Bytes> batch;
    std::vector<std::string> read;
    bool bare;  // the last message goes as a length of 0 and its body
  };
  const std::vector<Case> cases = {
      {{StateMessage(1, 3), StateMessage(2, 4)}, {"states 1:3 2:4"}, true},
      {{OtherMessage(9), StateMessage(1, 3), StateMessage(2, 4)}, {"other", "states 1:3 2:4"}, true},
      {{StateMessage(1, 3), StateMessage(2, 4), OtherMessage(9)}, {"states 1:3 2:4", "other"}, false},
      {{StateMessage(1, 3), OtherMessage(9), StateMessage(3, 1), StateMessage(4000, 2)},
       {"states 1:3", "other", "states 3:1 4000:2"},
       true},
      {{StateMessage(700, 5)}, {"states 700:5"}, true},
  };
  for (const Case& c : cases) {
    const std::string what = testing::PrintToString(c.read);
    Bytes out;
    ASSERT_TRUE(MergeStateRuns(Batch(c.batch), 1 << 20, out)) << what;
    EXPECT_EQ(Read(out), c.read) << what;
    // The messages' framing as it lies in the batch: the last one's length, and the size the
    // batch would have with every message framed with its type id.
    size_t at = 0, lastAt = 0, framed = 0;
    NetworkReader r(out);
    while (!r.AtEnd()) {
      lastAt = r.position();
      const uint64_t n = r.ReadVarUInt();
      ASSERT_TRUE(r.ok()) << what;
      if (n == 0) break;
      r.ReadBytes(static_cast<size_t>(n));
      ++at;
    }
    ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
      NetworkWriter len;
      len.WriteVarUInt(m.size());
      framed += len.data().size() + m.size();
      return true;
    });
    EXPECT_EQ(out[lastAt] == 0, c.bare) << what;
    if (c.bare) {
      EXPECT_EQ(at, c.read.size() - 1) << what;
      const size_t body = out.size() - lastAt - 1;
      NetworkWriter len;
      len.WriteVarUInt(4 + body);
      EXPECT_EQ(out.size(), framed - len.data().size() - 4 + 1) << what;
    } else {
      EXPECT_EQ(out.size(), framed) << what;
    }
  }
  // A bare message is refused empty or past the size limit; one read inside another's
  // handler (a host's own client) leaves the outer one's bytes as they were.
  auto bare = [](Bytes body) {
    body.insert(body.begin(), 0);
    return body;
  };
  auto none = [](std::span<const uint8_t>) { return true; };
  EXPECT_FALSE(ForEachMessage(Bytes{0x00}, 100, none));
  EXPECT_FALSE(ForEachMessage(bare(Bytes(97, 1)), 100, none));
  EXPECT_TRUE(ForEachMessage(bare(Bytes(96, 1)), 100, none));
  const Bytes outer = bare({0x05, 0x23, 7, 7, 7}), inner = bare({0x09, 0x21, 1});
  std::vector<std::string> seen;
  EXPECT_TRUE(ForEachMessage(outer, 100, [&](std::span<const uint8_t> m) {
    EXPECT_TRUE(ForEachMessage(inner, 100, [&](std::span<const uint8_t> n) {
      seen.push_back(testing::PrintToString(Bytes(n.begin() + 4, n.end())));
      return true;
    }));
    EXPECT_EQ(TypeId(m), MessageId<msg::EntityStatesTag>());
    seen.push_back(testing::PrintToString(Bytes(m.begin() + 4, m.end())));
    return true;
  }));
  EXPECT_EQ(seen, (std::vector<std::string>{testing::PrintToString(Bytes{0x09, 0x21, 1}),
                                            testing::PrintToString(Bytes{0x05, 0x23, 7, 7, 7})}));
}

// Runs in every order the merge sorts by its own way: nearly in order, short and out of order
// with objects updated more than once, and long. Each comes back in net id order, an object's
// updates in their order, none lost or doubled.
TEST(StateBatch, RunsOfEveryOrderComeBackInNetIdOrder) {
  auto update = [](uint32_t netId, uint8_t serial) {
    NetworkWriter w;
    w.WriteVarUInt(1);
    w.WriteByte(3);
    w.WriteBlob(Bytes{1, 0, 0, serial});
    return RawStateMessage(netId, w.buffer());
  };
  struct Case {
    const char* name;
    std::vector<uint32_t> ids;
  };
  std::vector<uint32_t> shuffled, longRun;
  for (uint32_t i = 0; i < 20; ++i) shuffled.push_back(500 + (i * 7) % 9);  // each id two or three times
  for (uint32_t i = 0; i < 60; ++i) longRun.push_back(900 + (i * 37) % 41);
  const std::vector<Case> cases = {
      {"one out of place", {11, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}},
      {"two descents", {5, 6, 2, 7, 8, 1, 9}},
      {"short, shuffled, repeated", shuffled},
      {"long, shuffled, repeated", longRun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Bytes> batch;
    std::vector<std::pair<uint32_t, int>> expected;
    for (size_t i = 0; i < c.ids.size(); ++i) {
      batch.push_back(update(c.ids[i], static_cast<uint8_t>(i)));
      expected.emplace_back(c.ids[i], static_cast<int>(i));
    }
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Bytes out;
    ASSERT_TRUE(MergeStateRuns(Batch(batch), 1 << 20, out));
    std::vector<std::pair<uint32_t, int>> read;
    EXPECT_TRUE(ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
      NetworkReader type(m);
      EXPECT_EQ(type.ReadUInt32Fixed(), MessageId<msg::EntityStatesTag>());
      EXPECT_TRUE(ForEachMergedState(m.subspan(4), [&](uint32_t netId, std::span<const uint8_t> p) {
        read.emplace_back(netId, p.back());
        return true;
      }));
      return true;
    }));
    EXPECT_EQ(read, expected);
  }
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

  // One change alone goes as a message of one record.
  sent.clear();
  shipA->playerName = std::string("Ann");
  rig.Step(2);
  EXPECT_EQ(sent["tdw.EntityStates"], 2);
  EXPECT_EQ(sent["tdw.EntityState"], 0);
  EXPECT_EQ(NetRig::On(rig.B(), shipA->netId())->playerName.Value(), "Ann");
  tap.Unsubscribe(token);
}

namespace {
// A spawn's payload: each behaviour's index and its bytes.
Bytes SpawnPayload(const std::vector<std::pair<uint8_t, size_t>>& entries) {
  NetworkWriter w;
  w.WriteVarUInt(entries.size());
  for (auto [index, size] : entries) {
    w.WriteByte(index);
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(index + i);
    w.WriteBlob(bytes);
  }
  return w.buffer();
}
msg::Spawn Placed(msg::Spawn s, engine::Vec3 position, float rotationZ) {
  s.position = position;
  s.rotationZ = rotationZ;
  return s;
}
msg::Spawn MakeSpawn(uint32_t netId, Bytes payload, std::string prefab = "Player") {
  msg::Spawn s;
  s.netId = netId;
  s.isOwner = netId % 2 == 0;
  s.isLocalPlayer = netId % 3 == 0;
  s.prefabId = std::move(prefab);
  s.sceneId = s.prefabId.empty() ? "Harbour" : "";
  s.position = {1.5f, -2.25f, 0};
  s.rotationZ = 90;
  s.payload = std::move(payload);
  return s;
}
}  // namespace

TEST(StateBatch, ASpawnGoesShortAndGivesBackTheSpawnItWasMadeFrom) {
  struct Case {
    const char* what;
    msg::Spawn spawn;
    bool shorter;  // false: it goes as it came
  };
  std::vector<std::pair<uint8_t, size_t>> many;
  for (uint8_t i = 0; i < 60; ++i) many.push_back({i, i % 3 == 0 ? 4u : 0u});
  const std::vector<Case> cases = {
      {"a player's many behaviours, most with nothing", MakeSpawn(7, SpawnPayload(many)), true},
      {"behaviours left out, long bytes",
       MakeSpawn(8, SpawnPayload({{0, 3}, {1, 0}, {2, 0}, {4, 300}, {5, 0}, {6, 0}, {8, 1}, {9, 0}, {10, 0}, {11, 2}})),
       true},
      {"a few behaviours far apart", MakeSpawn(15, SpawnPayload({{0, 3}, {5, 300}, {9, 0}, {255, 1}})), false},
      {"a scene object with one behaviour", MakeSpawn(9, SpawnPayload({{0, 0}}), ""), true},
      {"no behaviours", MakeSpawn(10, SpawnPayload({})), true},
      {"behaviours out of order", MakeSpawn(11, SpawnPayload({{3, 1}, {2, 1}, {4, 1}, {5, 1}})), false},
      {"one behaviour twice", MakeSpawn(12, SpawnPayload({{3, 1}, {3, 1}, {4, 1}, {5, 1}})), false},
      {"a payload that does not read", MakeSpawn(13, Bytes{4, 0, 1, 7, 1, 0, 2, 0}), false},
      {"a length not written the short way", MakeSpawn(14, Bytes{3, 0, 241, 0, 1, 0, 2, 0}), false},
      {"a height and no turn", Placed(MakeSpawn(16, SpawnPayload({{0, 2}})), {3, 4, 5}, 0), true},
      {"a height and a turn of -0", Placed(MakeSpawn(17, SpawnPayload({{0, 2}})), {3, 4, -0.0f}, -0.0f), true},
      {"a long template name", MakeSpawn(18, SpawnPayload({{0, 2}}), std::string(300, 'p')), true},
  };
  std::vector<Bytes> messages;
  for (const Case& c : cases) messages.push_back(EncodeMessage(c.spawn));
  // A message of another kind keeps its place between them.
  messages.insert(messages.begin() + 2, OtherMessage(99));
  const Bytes batch = Batch(messages);
  Bytes out;
  ASSERT_TRUE(MergeStateRuns(batch, 1 << 20, out));
  size_t k = 0;
  ForEachMessage(out, 1 << 20, [&](std::span<const uint8_t> m) {
    NetworkReader r(m);
    const uint32_t type = r.ReadUInt32Fixed();
    if (k == 2) {
      EXPECT_EQ(type, MessageId<msg::ObjectDestroy>());
      ++k;
      return true;
    }
    const size_t index = k < 2 ? k : k - 1;
    ++k;
    if (index >= cases.size()) return ADD_FAILURE(), false;
    const Case& c = cases[index];
    const Bytes original = EncodeMessage(c.spawn);
    msg::Spawn back;
    if (c.shorter) {
      EXPECT_EQ(type, MessageId<msg::SpawnShortTag>()) << c.what;
      EXPECT_LT(m.size(), original.size()) << c.what;
      EXPECT_TRUE(ReadShortSpawn(m.subspan(4), back)) << c.what;
    } else {
      EXPECT_EQ(Bytes(m.begin(), m.end()), original) << c.what;
      EXPECT_TRUE(Read(r, back) && r.AtEnd()) << c.what;
    }
    EXPECT_EQ(EncodeMessage(back), original) << c.what;
    return true;
  });
  EXPECT_EQ(k, cases.size() + 1);
  // The player's spawn loses most of its framing: two bytes a behaviour and the payload's
  // length become the bitmaps' sixteen bytes and a length for each with bytes; before them
  // the two flags become a byte, the empty scene id's two bytes and the zero height's four
  // are left out, and the template's length takes one byte of two.
  const Bytes player = EncodeMessage(cases[0].spawn);
  Bytes alone;
  ASSERT_TRUE(MergeStateRuns(Batch({player}), 1 << 20, alone));
  EXPECT_EQ(player.size() - (alone.size() - 1), 60u * 2 + 1 + 1 - (1 + 8 + 8 + 20) + (1 + 2 + 4 + 1));
}

TEST(StateBatch, AShortSpawnThatDoesNotReadIsRefused) {
  // Net id 5, no flags, prefab "P", no scene id, the position's x and y, then the payload.
  auto headed = [](Bytes flagsOn) {
    NetworkWriter head;
    head.WriteVarUInt(5);
    head.WriteBytes(flagsOn);
    head.WriteVarUInt(1);
    head.WriteByte('P');
    head.WriteFloat(1);
    head.WriteFloat(2);
    return head.buffer();
  };
  const Bytes plain = headed({0});
  auto body = [&](Bytes tail, const Bytes& head = {}) {
    Bytes b = head.empty() ? plain : head;
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
  };
  msg::Spawn s;
  // Slots 0 and 2, the second with two bytes.
  ASSERT_TRUE(ReadShortSpawn(body({3, 0b101, 0b100, 2, 9, 9}), s));
  EXPECT_EQ(s.payload, (Bytes{2, 0, 0, 2, 2, 9, 9}));
  ASSERT_TRUE(ReadShortSpawn(body({0}), s));
  EXPECT_EQ(s.payload, (Bytes{0}));
  const std::vector<std::pair<const char*, Bytes>> bad = {
      {"cut in the bitmaps", {3, 0b101}},
      {"a slot past the slots", {3, 0b1101, 0b100, 2, 9, 9}},
      {"bytes for a slot not there", {3, 0b101, 0b110, 2, 9, 9}},
      {"the last slot not there", {3, 0b001, 0b000}},
      {"a slot with bytes of none", {3, 0b101, 0b100, 0}},
      {"bytes cut short", {3, 0b101, 0b100, 3, 9, 9}},
      {"bytes left over", {3, 0b101, 0b100, 2, 9, 9, 9}},
      {"more slots than behaviours may be", {241, 16, 0}},
  };
  for (const auto& [what, tail] : bad) EXPECT_FALSE(ReadShortSpawn(body(tail), s)) << what;
  EXPECT_FALSE(ReadShortSpawn(Bytes{5, 0}, s));
  // Heads that do not read: a flag of none, a scene id flagged and empty, a height or a turn
  // flagged and zero, a template's name past the bytes.
  const std::vector<std::pair<const char*, Bytes>> badHeads = {
      {"an unknown flag", headed({32})},
      {"an empty scene id", [] {
         Bytes b = {5, 4, 1, 'P', 0};
         for (int i = 0; i < 8; ++i) b.push_back(0);
         return b;
       }()},
      {"a zero height", [] {
         Bytes b = {5, 8, 1, 'P'};
         for (int i = 0; i < 12; ++i) b.push_back(0);
         return b;
       }()},
      {"a zero turn", [] {
         Bytes b = {5, 16, 1, 'P'};
         for (int i = 0; i < 12; ++i) b.push_back(0);
         return b;
       }()},
      {"a name past the bytes", {5, 0, 9, 'P'}},
  };
  for (const auto& [what, head] : badHeads) EXPECT_FALSE(ReadShortSpawn(body({0}, head), s)) << what;
  // The same heads with the flagged fields there read.
  Bytes scene = {5, 4, 1, 'P', 1, 'S'};
  for (int i = 0; i < 8; ++i) scene.push_back(0);
  ASSERT_TRUE(ReadShortSpawn(body({0}, scene), s));
  EXPECT_EQ(s.sceneId, "S");
  EXPECT_TRUE(s.prefabId == "P" && !s.isOwner && !s.isLocalPlayer);
  ASSERT_TRUE(ReadShortSpawn(body({0}, headed({3})), s));
  EXPECT_TRUE(s.isOwner && s.isLocalPlayer && s.position.x == 1 && s.position.y == 2 && s.position.z == 0);
}

}  // namespace tdw::net::test
