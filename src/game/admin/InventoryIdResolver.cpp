/*
 * Builds one flat list of candidates from five tables and finds in it the entry a typed text
 * means. Resolve and All both go through Refresh, which compares stamps of the tables and rebuilds
 * the list, the normal forms and the two maps together, since they refer to each other by
 * position. Resolve then goes from cheap to costly: the trimmed text as an id, its Norm in the
 * index, and last a Distance scan over the candidates.
 */
#include "game/admin/InventoryIdResolver.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/World.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/SailDatabase.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

InventoryIdResolver& InventoryIdResolver::For(engine::World& world) { return world.Service<InventoryIdResolver>(); }

// Folds the Turkish letters before the ASCII filter, which would otherwise drop them: "Gülle-12"
// becomes "gulle12". A letter without a case here, such as "é", is dropped, so the result can be
// empty.
std::string InventoryIdResolver::Norm(std::string_view text) {
  std::string out;
  for (char32_t c : util::DecodeUtf8(text)) {
    switch (c) {
      case U'I': case U'İ': case U'ı': c = U'i'; break;
      case U'Ç': case U'ç': c = U'c'; break;
      case U'Ğ': case U'ğ': c = U'g'; break;
      case U'Ö': case U'ö': c = U'o'; break;
      case U'Ş': case U'ş': c = U's'; break;
      case U'Ü': case U'ü': c = U'u'; break;
      default: c = util::ToLowerInvariant(c); break;
    }
    if ((c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9')) out.push_back(static_cast<char>(c));
  }
  return out;
}

int InventoryIdResolver::Distance(std::string_view a, std::string_view b) {
  std::vector<int> prev, cur;
  return Distance(a, b, prev, cur);
}

// Edit distance with two rows instead of a full table. After round i, prev[j] is the cost of
// turning the first i characters of a into the first j of b; "harpon" against "harpoon" gives 1.
int InventoryIdResolver::Distance(std::string_view a, std::string_view b, std::vector<int>& prev,
                                  std::vector<int>& cur) {
  if (a == b) return 0;
  if (a.empty()) return static_cast<int>(b.size());
  if (b.empty()) return static_cast<int>(a.size());
  const size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // The length gap is a lower bound of the distance, so 4 or more is already beyond the largest
  // tolerance, 2. Raising Tolerance above 3 would need this cut raised too.
  if (gap > 3) return 99;
  prev.resize(b.size() + 1);
  cur.resize(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = static_cast<int>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = static_cast<int>(i);
    for (size_t j = 1; j <= b.size(); ++j)
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
    std::swap(prev, cur);
  }
  return prev[b.size()];
}

std::string InventoryIdResolver::KindName(InventoryKind kind) {
  switch (kind) {
    case InventoryKind::Cannon: return "top";
    case InventoryKind::Ammo: return "gülle";
    case InventoryKind::Sail: return "yelken";
    case InventoryKind::Harpoon: return "zıpkın";
    case InventoryKind::Item: return "eşya";
    default: return "";
  }
}

void InventoryIdResolver::Refresh(engine::World& world) {
  engine::World::Scope scope(world);
  const CannonDatabase* cannons = CannonDatabase::Instance();
  const AmmoDatabase* ammo = AmmoDatabase::Instance();
  const SailDatabase* sails = SailDatabase::Instance();
  const HarpoonDatabase* harpoons = HarpoonDatabase::Instance();
  const ItemDatabase* items = ItemDatabase::Instance();
  auto stamp = [](const void* table, const auto* list) {
    return list ? TableStamp{table, list->data(), list->size()} : TableStamp{};
  };
  const std::array<TableStamp, 5> now{stamp(cannons, cannons ? &cannons->cannons : nullptr),
                              stamp(ammo, ammo ? &ammo->allAmmos : nullptr),
                              stamp(sails, sails ? &sails->sails : nullptr),
                              stamp(harpoons, harpoons ? &harpoons->harpoons : nullptr),
                              stamp(items, items ? &items->items : nullptr)};
  // Same table address, row storage and row count for all five means the index still stands. With
  // no table loaded the stamps equal their defaults and the list stays empty.
  if (now == stamps_) return;
  stamps_ = now;
  all_.clear();
  auto add = [&](InventoryKind kind, const std::string& id, const std::string& name) {
    if (!id.empty()) all_.push_back({kind, id, name});
  };
  if (cannons)
    for (const auto& c : cannons->cannons) add(InventoryKind::Cannon, c.cannonId, c.displayName);
  if (ammo)
    for (const auto& a : ammo->allAmmos) add(InventoryKind::Ammo, a.ammoId, a.displayName);
  if (sails)
    for (const auto& s : sails->sails) add(InventoryKind::Sail, s.sailId, s.displayName);
  if (harpoons)
    for (const auto& h : harpoons->harpoons) add(InventoryKind::Harpoon, h.harpoonId, h.displayName);
  if (items)
    for (const auto& i : items->items) add(InventoryKind::Item, i.itemId, i.displayName);
  idNorms_.clear();
  nameNorms_.clear();
  byId_.clear();
  byNorm_.clear();
  // idNorms_ and nameNorms_ run parallel to all_, so an entry without a display name still gets an
  // empty string to keep the positions aligned.
  for (size_t i = 0; i < all_.size(); ++i) {
    idNorms_.push_back(Norm(all_[i].id));
    nameNorms_.push_back(all_[i].displayName.empty() ? std::string() : Norm(all_[i].displayName));
    // The first candidate in order wins each key.
    byId_.emplace(all_[i].id, i);
    if (!idNorms_[i].empty()) byNorm_.emplace(idNorms_[i], i);
    if (!nameNorms_[i].empty()) byNorm_.emplace(nameNorms_[i], i);
  }
}

// The reference is to the resolver's own list, which a later call refills after a table change;
// copy what must last longer.
const std::vector<InventoryIdResolver::Candidate>& InventoryIdResolver::All(engine::World& world) {
  Refresh(world);
  return all_;
}

std::optional<InventoryIdResolver::Candidate> InventoryIdResolver::Resolve(engine::World& world,
                                                                           std::string_view typed) {
  if (util::IsNullOrWhiteSpace(typed)) return std::nullopt;
  Refresh(world);
  const std::string trimmed = util::Trim(typed);
  if (auto it = byId_.find(trimmed); it != byId_.end()) return all_[it->second];
  const std::string norm = Norm(trimmed);
  // A text such as "---" has no letter or digit left to compare.
  if (norm.empty()) return std::nullopt;
  if (auto it = byNorm_.find(norm); it != byNorm_.end()) return all_[it->second];
  constexpr int kNone = std::numeric_limits<int>::max();
  int best = kNone, runnerUp = kNone;
  size_t bestAt = 0;
  for (size_t i = 0; i < all_.size(); ++i) {
    int d = Distance(norm, idNorms_[i], rowA_, rowB_);
    if (!nameNorms_[i].empty()) d = std::min(d, Distance(norm, nameNorms_[i], rowA_, rowB_));
    if (d < best) {
      runnerUp = best;
      best = d;
      bestAt = i;
    } else if (d < runnerUp && all_[i].id != all_[bestAt].id) {
      runnerUp = d;
    }
  }
  // A typed form of 6 characters may be 1 edit off; one under 5 has tolerance 0 and cannot pass
  // here, since its exact form was looked up above. An equal runner-up means two ids are equally
  // near, and neither is chosen.
  if (best == kNone || best > Tolerance(norm.size()) || runnerUp <= best) return std::nullopt;
  return all_[bestAt];
}

}  // namespace tdw
