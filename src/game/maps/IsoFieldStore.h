#pragma once
// The lattice's obstacle fields kept on disk beside the account data, so that a restarted
// server has them in seconds instead of probing millions of cells again. A field's file is
// named after the field (its area, ship radius and layer mask) and holds a digest of what
// the probes read (every collider of the mask in the area, in world space): a file whose
// digest differs is from other map data and is built again, a file that cannot be read
// whole is broken and is built again.
//
// File: "TDWSEAF1", digest (16 bytes), the field's key, its cell box, the cells the
// searches use (the probed half of the array) as runs, and a checksum of all before it.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "game/maps/IsoSeaGrid.h"

namespace tdw {

namespace engine {
class World;
}

class IsoFieldStore {
 public:
  using Digest = std::array<uint64_t, 2>;
  enum class Result { Loaded, Missing, Changed, Broken };

  // The folder of the world's field files ("seagrid" in its data folder); empty when the
  // world has no data folder (nothing is kept then).
  static std::filesystem::path Folder(const engine::World& world);
  static std::filesystem::path PathOf(const std::filesystem::path& folder, std::string_view fieldKey);
  // What the field's probes would read in the world now.
  static Digest DigestOf(engine::World& world, const MapBox& bounds, float radius, int layerMask);

  // The file's text for a prewarmed field.
  static std::string Encode(const IsoSeaGrid::Field& field, std::string_view fieldKey, const Digest& digest);
  // Fills the field's unknown cells from the text; Loaded only when the text is whole, of
  // this key and digest, of the field's cell box, and agrees with every cell probed already.
  static Result Decode(std::string_view text, std::string_view fieldKey, const Digest& digest, IsoSeaGrid::Field& field);

  // The file of that field (or its backup): Missing when there is none.
  static Result Load(const std::filesystem::path& path, std::string_view fieldKey, const Digest& digest,
                     IsoSeaGrid::Field& field);
  // Hands the text to the background writer (crash-safe replacement of the file).
  static void Save(const std::filesystem::path& path, std::string text);
};

}  // namespace tdw
