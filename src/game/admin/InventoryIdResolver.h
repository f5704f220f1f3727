#pragma once
// Turns what staff type for an inventory entry (a Turkish or other spelling, with or without
// blanks, with small typing errors) into exactly one cannon, ammunition, sail, harpoon or
// item: the exact id first, then the letters-and-digits form of an id or display name, then
// the nearest written form when it is near enough and not shared by two different ids.
//
// Owned by the server world (a service made by the staff module); it reads the world's loaded
// tables and indexes them once per table load: the edit-distance search runs only when both
// indexes miss. Main thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

enum class InventoryKind : int32_t { None = 0, Cannon = 1, Ammo = 2, Sail = 3, Harpoon = 4, Item = 5 };

class InventoryIdResolver {
 public:
  struct Candidate {
    InventoryKind kind = InventoryKind::None;
    std::string id;
    std::string displayName;
    bool operator==(const Candidate&) const = default;
  };

  // The world's resolver (made on first use).
  static InventoryIdResolver& For(engine::World& world);

  // The one entry the typed text names; none for a blank text, a text that names nothing near
  // enough, or one equally near two different ids.
  std::optional<Candidate> Resolve(engine::World& world, std::string_view typed);
  // Every entry of the loaded tables: cannons, ammunition, sails, harpoons, items, each in its
  // table's order, those with an empty id left out.
  const std::vector<Candidate>& All(engine::World& world);

  // Turkish letters folded to ASCII, lower case, only a-z and 0-9 kept.
  static std::string Norm(std::string_view text);
  // The edit distance of two normal forms; 99 when their lengths differ by more than 3.
  static int Distance(std::string_view a, std::string_view b);
  // The fuzzy pass's tolerance for a typed normal form of this length.
  static int Tolerance(size_t normLength) { return normLength < 5 ? 0 : normLength <= 8 ? 1 : 2; }
  // "top", "gülle", "yelken", "zıpkın", "eşya"; "" for None.
  static std::string KindName(InventoryKind kind);

 private:
  struct TableStamp {
    const void* table = nullptr;
    const void* rows = nullptr;
    size_t count = 0;
    bool operator==(const TableStamp&) const = default;
  };
  void Refresh(engine::World& world);
  // The distance with the caller's two rows, reused from call to call.
  static int Distance(std::string_view a, std::string_view b, std::vector<int>& prev, std::vector<int>& cur);

  std::array<TableStamp, 5> stamps_{};
  std::vector<int> rowA_, rowB_;
  std::vector<Candidate> all_;
  std::vector<std::string> idNorms_, nameNorms_;
  std::unordered_map<std::string, size_t> byId_;
  std::unordered_map<std::string, size_t> byNorm_;
};

}  // namespace tdw
