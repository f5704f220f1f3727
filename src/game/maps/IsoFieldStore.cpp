/*
 * Turns a probed obstacle field into a compact file text and back, and moves that text to and from
 * disk. Encode and Decode must walk the cells in the same order, since the runs carry no
 * positions; both go through ForEachUsedCell for that. Load only reads the file and leaves every
 * judgement of its contents to Decode, which changes the field only after all its checks have
 * passed.
 */
#include "game/maps/IsoFieldStore.h"

#include <fmt/format.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "physics/PhysicsScene.h"

namespace tdw {

namespace {

constexpr std::string_view kMagic = "TDWSEAF1";
constexpr uint8_t kUnknown = 0;
// Files past this are not ours (a field is at most 2048 cells a side).
constexpr size_t kMaxFileBytes = size_t{64} << 20;

uint64_t Checksum(std::string_view bytes) {
  // FNV-1a, then a final mix: enough to tell a torn or damaged file.
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  return h ^ (h >> 33);
}

// Lowest byte first, whatever the machine's own byte order; Reader::Fixed undoes it.
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Seven bits a byte, low group first, with the top bit set while more follow: 300 becomes AC 02,
// and anything below 128 takes one byte.
void PutVar(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7f) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

// A failed read clears ok and nothing sets it again, so a caller may do several reads and test ok
// once after them. Until then the values returned are zeros or empty views.
struct Reader {
  std::string_view s;
  bool ok = true;
  uint64_t Fixed(int bytes) {
    if (s.size() < static_cast<size_t>(bytes)) {
      ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(s[static_cast<size_t>(i)])) << (8 * i);
    s.remove_prefix(static_cast<size_t>(bytes));
    return v;
  }
  // Takes at most ten bytes, enough for 64 bits; a number that has not ended by then counts as a
  // failure.
  uint64_t Var() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (s.empty()) break;
      const auto c = static_cast<unsigned char>(s.front());
      s.remove_prefix(1);
      v |= static_cast<uint64_t>(c & 0x7f) << shift;
      if (!(c & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::string_view Bytes(size_t n) {
    if (s.size() < n) {
      ok = false;
      return {};
    }
    auto v = s.substr(0, n);
    s.remove_prefix(n);
    return v;
  }
};

// The cells the searches read: those of x + y even (a half-node's cell always is).
template <class F> void ForEachUsedCell(const IsoSeaGrid::Field& f, F&& fn) {
  for (int ix = 0; ix < f.nu; ++ix) {
    const int x = f.u0 + ix;
    const size_t row = static_cast<size_t>(ix) * static_cast<size_t>(f.nv);
    // Starts at the first iy that makes x + y even, then keeps that parity by steps of two. With x
    // = 5 and v0 = -2 it starts at iy = 1, so y = -1 and the sum is 4.
    for (int iy = ((x + f.v0) & 1) ? 1 : 0; iy < f.nv; iy += 2) fn(row + static_cast<size_t>(iy));
  }
}

}  // namespace

std::filesystem::path IsoFieldStore::Folder(const engine::World& world) {
  if (world.persistentDataPath().empty()) return {};
  return world.persistentDataPath() / "seagrid";
}

std::filesystem::path IsoFieldStore::PathOf(const std::filesystem::path& folder, std::string_view fieldKey) {
  // The name is only a hash of the key, so the full key is stored in the file too and Decode
  // compares it.
  return folder / fmt::format("{:016x}.field", Checksum(fieldKey));
}

IsoFieldStore::Digest IsoFieldStore::DigestOf(engine::World& world, const MapBox& bounds, float radius, int layerMask) {
  // With no layers there is nothing to probe, so the digest is a constant and no collider can
  // change it.
  if (layerMask == 0) return {0, 0};
  // Every collider that a probe of a cell inside the bounds could touch.
  const float r = std::max(radius, 0.01f) + 0.25f;
  const engine::Vec3 mn = bounds.min(), mx = bounds.max();
  return physics::PhysicsScene::Of(world).ShapeDigest({mn.x - r, mn.y - r}, {mx.x + r, mx.y + r}, layerMask);
}

std::string IsoFieldStore::Encode(const IsoSeaGrid::Field& f, std::string_view fieldKey, const Digest& digest) {
  std::string out(kMagic);
  PutU64(out, digest[0]);
  PutU64(out, digest[1]);
  PutVar(out, fieldKey.size());
  out.append(fieldKey);
  for (int v : {f.u0, f.v0, f.nu, f.nv}) PutU32(out, static_cast<uint32_t>(v));
  // Runs of one value: (value, length) pairs.
  uint8_t value = 255;
  // A length of 0 means no run is open yet, which keeps the starting value from being written.
  uint64_t run = 0;
  // A run is written when the value changes: cells 1, 1, 1, 2 give the pairs (1, 3) and (2, 1).
  ForEachUsedCell(f, [&](size_t i) {
    const uint8_t c = f.cells[i];
    if (c == value) {
      ++run;
      return;
    }
    if (run) {
      out.push_back(static_cast<char>(value));
      PutVar(out, run);
    }
    value = c;
    run = 1;
  });
  // The last run has no following change to close it.
  if (run) {
    out.push_back(static_cast<char>(value));
    PutVar(out, run);
  }
  PutU64(out, Checksum(out));
  return out;
}

IsoFieldStore::Result IsoFieldStore::Decode(std::string_view text, std::string_view fieldKey, const Digest& digest,
                                            IsoSeaGrid::Field& f) {
  // The size test also keeps the subtraction of the 8 checksum bytes below from wrapping around.
  if (text.size() < kMagic.size() + 8 || text.substr(0, kMagic.size()) != kMagic) return Result::Broken;
  const std::string_view body = text.substr(0, text.size() - 8);
  Reader tail{text.substr(text.size() - 8)};
  if (tail.Fixed(8) != Checksum(body)) return Result::Broken;
  Reader r{body.substr(kMagic.size())};
  // Braces evaluate left to right, so the two halves are read in the order Encode wrote them.
  const Digest stored{r.Fixed(8), r.Fixed(8)};
  const uint64_t keyLength = r.Var();
  const std::string_view key = r.ok && keyLength <= r.s.size() ? r.Bytes(static_cast<size_t>(keyLength)) : std::string_view{};
  int box[4];
  // Back through uint32_t, so a negative u0 or v0 returns with its sign.
  for (int& v : box) v = static_cast<int>(static_cast<uint32_t>(r.Fixed(4)));
  if (!r.ok) return Result::Broken;
  // Another field's file under this name, or the same field over other map data.
  if (key != fieldKey || box[0] != f.u0 || box[1] != f.v0 || box[2] != f.nu || box[3] != f.nv) return Result::Changed;
  if (stored != digest) return Result::Changed;
  // The runs, checked whole before a cell is touched.
  std::vector<std::pair<uint8_t, uint64_t>> runs;
  uint64_t total = 0;
  while (!r.s.empty()) {
    const auto value = static_cast<uint8_t>(r.Fixed(1));
    const uint64_t length = r.Var();
    if (!r.ok || value > 2 || length == 0) return Result::Broken;
    runs.emplace_back(value, length);
    total += length;
  }
  uint64_t used = 0;
  ForEachUsedCell(f, [&](size_t) { ++used; });
  // The walks below rely on this equality: with as many cells in the runs as in the field, ++at
  // cannot pass the last run.
  if (total != used) return Result::Broken;
  // A cell probed already that the file contradicts: the digest missed a change.
  size_t at = 0;
  uint64_t left = runs.empty() ? 0 : runs[0].second;
  bool agrees = true;
  // Comparing is a pass of its own, so a contradiction found at the last cell still leaves the
  // field as it was.
  ForEachUsedCell(f, [&](size_t i) {
    while (left == 0) left = runs[++at].second;
    const uint8_t c = f.cells[i];
    if (c != kUnknown && c != runs[at].first) agrees = false;
    --left;
  });
  if (!agrees) return Result::Changed;
  at = 0;
  left = runs.empty() ? 0 : runs[0].second;
  ForEachUsedCell(f, [&](size_t i) {
    while (left == 0) left = runs[++at].second;
    if (f.cells[i] == kUnknown) f.cells.Set(i, runs[at].first);
    --left;
  });
  // Puts the cursor at the end so that PrewarmStep finds nothing left to do. Cells with x + y odd
  // stay unknown, as they do after a full prewarm.
  f.prewarmCursor = static_cast<int>(f.cells.size());
  return Result::Loaded;
}

IsoFieldStore::Result IsoFieldStore::Load(const std::filesystem::path& path, std::string_view fieldKey,
                                          const Digest& digest, IsoSeaGrid::Field& field) {
  const auto readable = AtomicFileUtility::ResolveReadPath(path.string());
  if (!readable) return Result::Missing;
  std::ifstream in(*readable, std::ios::binary);
  if (!in) return Result::Missing;
  std::error_code ec;
  const auto size = std::filesystem::file_size(*readable, ec);
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (ec || size > kMaxFileBytes) return Result::Broken;
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return Result::Broken;
  return Decode(text, fieldKey, digest, field);
}

// A failure to create the folder is not reported here; the write is handed on regardless.
void IsoFieldStore::Save(const std::filesystem::path& path, std::string text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  AtomicFileUtility::WriteAtomicAsync(path.string(), std::move(text));
}

}  // namespace tdw
