// The obstacle fields' disk files: a kept field reads back without a probe, and a file of
// other map data, of another field or damaged in any part is refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/maps/IsoFieldStore.h"
#include "game/maps/IsoSeaGrid.h"
#include "physics/BoxCollider2D.h"
#include "physics/PhysicsScene.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using engine::Vec2;
using Field = IsoSeaGrid::Field;
using Result = IsoFieldStore::Result;

// Makes small synthetic obstacle fields, turns them into text and checks which reads are accepted
// when the key, digest, bounds or bytes differ. The box and the land rule stand in for a map, and
// a prewarmed field supplies the text that the first two tests read into fresh fields. A read
// fills the field it is handed, so the tests look at that field's cells and prewarmed state as
// well as the result. The last test instead uses real colliders in a world and compares digests
// before and after each change.
MapBox Box(float x0, float y0, float x1, float y1) {
  MapBox b;
  b.center = {(x0 + x1) / 2, (y0 + y1) / 2, 0};
  b.extents = {(x1 - x0) / 2, (y1 - y0) / 2, 0};
  return b;
}

// Land in two bands and a disc: runs of both values, of many lengths.
bool Land(Vec2 p) { return p.x > 1.3f || p.y < -1.6f || (p - Vec2{-0.5f, 0.7f}).SqrMagnitude() < 0.3f; }

// Runs the prewarm in slices of 1000 until it reports completion, so the text made from this field
// covers every cell.
std::unique_ptr<Field> Warm(const MapBox& b) {
  auto f = IsoSeaGrid::MakeField(b, Land);
  while (!f->PrewarmStep(1000)) {
  }
  return f;
}

TEST(IsoFieldStore, AKeptFieldReadsBackWholeWithoutAProbe) {
  const MapBox b = Box(-2, -2, 2, 2);
  const auto warm = Warm(b);
  const IsoFieldStore::Digest digest{11, 22};
  const std::string key = IsoSeaGrid::FieldKey(b, 0.55f, 256);
  const std::string text = IsoFieldStore::Encode(*warm, key, digest);
  EXPECT_LT(text.size(), warm->cells.size() / 4) << "kept as runs, not cell by cell";

  test::TempDir dir;
  const auto path = IsoFieldStore::PathOf(dir.path() / "seagrid", key);
  IsoFieldStore::Save(path, text);
  // The save may still be pending when the call returns; without this wait the load below could
  // find no file.
  ASSERT_TRUE(AtomicFileUtility::FlushPendingWrites(10000));
  int calls = 0;
  // Counts probes while giving the same answers as the warm field, so the counter tells loaded
  // cells from probed ones.
  auto cold = IsoSeaGrid::MakeField(b, [&](Vec2 p) {
    ++calls;
    return Land(p);
  });
  // A cell asked before the file came agrees with it and stays.
  const bool blockedBefore = cold->NodeBlocked({0, 0});
  ASSERT_EQ(IsoFieldStore::Load(path, key, digest, *cold), Result::Loaded);
  EXPECT_TRUE(cold->Prewarmed());
  EXPECT_EQ(cold->NodeBlocked({0, 0}), blockedBefore);
  // The early question about node {0, 0} may have probed, so the count restarts after the load.
  calls = 0;
  for (int u = -12; u <= 12; ++u)
    for (int v = -12; v <= 12; ++v) EXPECT_EQ(cold->NodeBlocked({u, v}), warm->NodeBlocked({u, v}));
  EXPECT_EQ(calls, 0) << "every cell a search reads came from the file";
  std::vector<Vec2> a, c;
  // Equal cells should also lead to equal routes, so the same trip is built on the probed and on
  // the loaded field.
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*warm, {-1.5f, 1.5f}, nullptr, {0.9f, -1.2f}, IsoSeaGrid::ServerBudget, a));
  ASSERT_TRUE(IsoSeaGrid::BuildRoute(*cold, {-1.5f, 1.5f}, nullptr, {0.9f, -1.2f}, IsoSeaGrid::ServerBudget, c));
  EXPECT_EQ(a, c);
  // A path that was never saved gives Missing, a result of its own beside Changed and Broken.
  EXPECT_EQ(IsoFieldStore::Load(dir.path() / "none.field", key, digest, *cold), Result::Missing);
}

TEST(IsoFieldStore, OtherDataOtherFieldsAndDamagedFilesAreRefusedUntouched) {
  const MapBox b = Box(-2, -2, 2, 2);
  const auto warm = Warm(b);
  const IsoFieldStore::Digest digest{11, 22};
  const std::string key = IsoSeaGrid::FieldKey(b, 0.55f, 256);
  const std::string text = IsoFieldStore::Encode(*warm, key, digest);
  // Toggles a single bit of one byte in a copy, so the length stays right and only the content can
  // give the damage away.
  auto flipped = [&](size_t at) {
    std::string t = text;
    t[at] = static_cast<char>(t[at] ^ 0x10);
    return t;
  };
  struct Case {
    const char* name;
    std::string text;
    std::string key;
    IsoFieldStore::Digest digest;
    MapBox bounds;
    Result expected;
  };
  // Changed means an intact file that belongs to other data, another key or another box; Broken
  // means the text itself cannot be accepted. The last case overwrites the first eight characters
  // and keeps the length.
  const Case cases[] = {
      {"other map data", text, key, {11, 23}, b, Result::Changed},
      {"another field's file", text, IsoSeaGrid::FieldKey(b, 0.6f, 256), digest, b, Result::Changed},
      {"another cell box", text, key, digest, Box(-2, -2, 2.5f, 2), Result::Changed},
      {"cut short", text.substr(0, text.size() / 2), key, digest, b, Result::Broken},
      {"empty", "", key, digest, b, Result::Broken},
      {"a byte of the runs changed", flipped(text.size() - 12), key, digest, b, Result::Broken},
      {"its checksum changed", flipped(text.size() - 1), key, digest, b, Result::Broken},
      {"not a field file", "TDWSEAF0" + text.substr(8), key, digest, b, Result::Broken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh field for each case, so cells taken by one decode could not hide in the next.
    auto f = IsoSeaGrid::MakeField(c.bounds, Land);
    EXPECT_EQ(IsoFieldStore::Decode(c.text, c.key, c.digest, *f), c.expected);
    EXPECT_FALSE(f->Prewarmed());
    // Zero marks a cell nobody has asked about. A decode that filled some cells before refusing
    // would fail this comparison.
    IsoSeaGrid::Cells unknown;
    unknown.assign(f->cells.size(), 0);
    EXPECT_EQ(f->cells, unknown) << "no cell was taken";
  }
  // A cell probed already that the file contradicts: the data changed under the digest.
  auto moved = IsoSeaGrid::MakeField(b, [](Vec2 p) { return !Land(p); });
  // Probes one cell with the inverted rule, so the field already holds the opposite of what the
  // file says there. Key, digest and bounds all match, which leaves that cell as the only ground
  // for refusal.
  moved->NodeBlocked({0, 0});
  EXPECT_EQ(IsoFieldStore::Decode(text, key, digest, *moved), Result::Changed);
  EXPECT_FALSE(moved->Prewarmed());
}

TEST(IsoFieldStore, TheDigestFollowsTheCollidersTheProbesMeet) {
  engine::World w;
  engine::World::Scope scope(w);
  const int land = 8;
  const int mask = 1 << land;
  const MapBox b = Box(-10, -10, 10, 10);
  auto* rock = w.CreateObject("Rock");
  rock->layer = land;
  rock->AddComponent<physics::BoxCollider2D>()->SetSize({2, 1});
  rock->transform().SetPosition({3, -2, 0});
  // The scene takes moved transforms at a step, as the prewarm's world does every frame.
  w.Step(0.016);
  const auto first = IsoFieldStore::DigestOf(w, b, 0.55f, mask);
  EXPECT_EQ(IsoFieldStore::DigestOf(w, b, 0.55f, mask), first);
  // Stays at the origin, well inside the box, so its layer alone keeps it out of the digest.
  auto* other = w.CreateObject("Elsewhere");
  other->layer = land + 1;
  other->AddComponent<physics::BoxCollider2D>();
  auto* far = w.CreateObject("Far");
  far->layer = land;
  far->AddComponent<physics::BoxCollider2D>();
  // On the right layer but at x = 40, while the box ends at x = 10 and probes reach 0.55 further.
  far->transform().SetPosition({40, 0, 0});
  w.Step(0.016);
  EXPECT_EQ(IsoFieldStore::DigestOf(w, b, 0.55f, mask), first) << "another layer and a collider out of reach do not count";
  rock->transform().SetPosition({3.25f, -2, 0});
  w.Step(0.016);
  EXPECT_NE(IsoFieldStore::DigestOf(w, b, 0.55f, mask), first) << "a moved island";
  // Back at the old place the old digest must return: it depends on where the colliders are, not
  // on how they got there.
  rock->transform().SetPosition({3, -2, 0});
  w.Step(0.016);
  EXPECT_EQ(IsoFieldStore::DigestOf(w, b, 0.55f, mask), first);
  rock->GetComponent<physics::BoxCollider2D>()->SetSize({2, 1.5f});
  w.Step(0.016);
  EXPECT_NE(IsoFieldStore::DigestOf(w, b, 0.55f, mask), first) << "a reshaped island";
}

}  // namespace
}  // namespace tdw
