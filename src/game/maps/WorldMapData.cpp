/*
 * Turns two JSON texts, one of maps and one of islands, into checked records and then into the
 * objects of the world. The readers fill one WorldMapData step by step, and the checks that
 * compare maps, islands and spots with each other follow once those parts are there. The stages
 * share one error list and go on after a mistake, so a single run can report many, yet one error
 * is enough to yield no data. EnsureWorldMaps ties this together: while the world has no layout it
 * loads the files, then either logs the errors or builds the objects.
 */
#include "game/maps/WorldMapData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/maps/MapBox.h"
#include "game/maps/MapDatabaseOnline.h"
#include "game/maps/MapGridLayout.h"
#include "game/maps/MapRulesOnline.h"
#include "game/maps/OnlineMapBounds.h"
#include "game/common/ViewEvent.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/maps/SafeHavenSpot.h"
#include "game/maps/SafeHavens.h"
#include "game/maps/WorldBlocker.h"
#include "game/maps/MapsModule.h"
#include "game/common/SceneNames.h"
#include "physics/LayerMask.h"
#include "physics/PolygonCollider2D.h"
#include "util/Json.h"

namespace tdw {

namespace {

using nlohmann::json;
using Errors = std::vector<std::string>;

constexpr int kMaxPolygonVertices = 8;  // what the physics engine takes in one convex part
// In square world units. ReadIslands tests it before convexity, so a sliver is reported for its
// size.
constexpr float kMinPartArea = 0.5f;

// Both sides of the first slash must be whole integers, since from_chars has to stop exactly at
// the end of each. "3/1" gives 3 and 1; "3/", "/1", " 3/1" and "3/1/2" fail. On failure n or l may
// already have been written, so use them only after true.
bool ParseMapId(std::string_view text, int& n, int& l) {
  auto slash = text.find('/');
  if (slash == std::string_view::npos || slash == 0 || slash + 1 >= text.size()) return false;
  auto a = text.substr(0, slash), b = text.substr(slash + 1);
  auto r1 = std::from_chars(a.data(), a.data() + a.size(), n);
  auto r2 = std::from_chars(b.data(), b.data() + b.size(), l);
  return r1.ec == std::errc{} && r1.ptr == a.data() + a.size() && r2.ec == std::errc{} &&
         r2.ptr == b.data() + b.size();
}

// Every map id the world must hold, in a fixed order.
std::vector<std::pair<int, int>> RequiredMapIds() {
  std::vector<std::pair<int, int>> ids;
  for (int n = MapRulesOnline::GridMapFirst; n <= MapRulesOnline::GridMapLast; ++n) {
    ids.emplace_back(n, 1);
    ids.emplace_back(n, 2);
  }
  ids.emplace_back(0, 0);
  for (int n = MapRulesOnline::BonusMapFirst; n <= MapRulesOnline::BonusMapLast; ++n) ids.emplace_back(n, 1);
  for (const auto& h : SafeHavens::All) ids.emplace_back(h.mapNumber, SafeHavens::Layer);
  ids.emplace_back(MapRulesOnline::KrakenMapNumber, MapRulesOnline::KrakenMapLayer);
  return ids;
}

// Reads typed fields from the objects of one file and records a failure as "file: key: reason". A
// failed read leaves the output untouched, so the record keeps its default and reading can go on.
// The error list is held by reference and must outlive the reader.
class Reader {
 public:
  Reader(std::string file, Errors& errors) : file_(std::move(file)), errors_(errors) {}
  void Fail(const std::string& key, const std::string& what) {
    errors_.push_back(fmt::format("{}: {}: {}", file_, key, what));
  }
  bool Number(const json& obj, const char* name, const std::string& key, float& out, bool required = false) {
    auto it = obj.find(name);
    if (it == obj.end()) {
      if (required) Fail(key + "." + name, "eksik");
      // An absent optional field counts as success and leaves the default in out.
      return !required;
    }
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
      Fail(key + "." + name, "sonlu bir sayı olmalı");
      return false;
    }
    out = it->get<float>();
    return true;
  }
  bool Integer(const json& obj, const char* name, const std::string& key, int& out) {
    auto it = obj.find(name);
    if (it == obj.end()) return true;
    // The range is tested at 64 bits before narrowing, so 3000000000 is reported instead of
    // turning into some other int.
    if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX) {
      Fail(key + "." + name, "tam sayı olmalı");
      return false;
    }
    out = it->get<int>();
    return true;
  }
  bool Text(const json& obj, const char* name, const std::string& key, std::string& out, bool required) {
    auto it = obj.find(name);
    if (it == obj.end()) {
      if (required) Fail(key + "." + name, "eksik");
      return !required;
    }
    if (!it->is_string()) {
      Fail(key + "." + name, "metin olmalı");
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
  bool Point(const json& v, const std::string& key, engine::Vec2& out) {
    // The array and size tests must stay first: they stop the chain before v[0] or v[1] is read
    // from something that has no such elements.
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
        !std::isfinite(v[0].get<double>()) || !std::isfinite(v[1].get<double>())) {
      Fail(key, "iki sonlu sayıdan oluşan bir nokta [x, y] olmalı");
      return false;
    }
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
  }

 private:
  std::string file_;
  Errors& errors_;
};

// Absent text, text that does not parse and a root that is no object each add one error of their
// own and give nothing back. ParseWith skips the stages that need a file for which this returned
// nothing.
std::optional<json> ParseJson(const std::optional<std::string>& text, const char* file, Errors& errors) {
  if (!text) {
    errors.push_back(fmt::format("{}: dosya yok veya okunamadı", file));
    return std::nullopt;
  }
  std::string problem;
  auto doc = util::ParseJson(*text, problem);
  if (!doc) {
    errors.push_back(fmt::format("{}: JSON okunamadı: {}", file, problem));
    return std::nullopt;
  }
  if (!doc->is_object()) {
    errors.push_back(fmt::format("{}: kök bir JSON nesnesi olmalı", file));
    return std::nullopt;
  }
  return doc;
}

// The shoelace sum: positive for counter-clockwise corners, negative for clockwise ones. The
// square (0,0), (2,0), (2,2), (0,2) sums to 8 and gives 4. The products are taken in double to
// lose less to rounding.
float SignedArea(const std::vector<engine::Vec2>& p) {
  double a = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const auto& u = p[i];
    const auto& v = p[(i + 1) % p.size()];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(a / 2.0);
}

// Asks for a left turn at each corner, wrapping round at the end. Three corners in a straight line
// or a repeated corner give a cross product of 0 and fail, and clockwise corners give negative
// ones, so the caller has to put the corners in order first.
bool IsStrictlyConvexCcw(const std::vector<engine::Vec2>& p) {
  size_t n = p.size();
  for (size_t i = 0; i < n; ++i) {
    engine::Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    double cross = static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
    if (cross <= 1e-6) return false;
  }
  return true;
}

// Grid and coordinate fields of one sea map.
void ReadGrid(Reader& r, const json& m, const std::string& key, SeaGridRecord& g) {
  r.Integer(m, "minColumn", key, g.minColumn);
  r.Integer(m, "maxColumn", key, g.maxColumn);
  r.Text(m, "minRow", key, g.minRow, false);
  r.Text(m, "maxRow", key, g.maxRow, false);
  r.Number(m, "cellWidth", key, g.cellWidth);
  r.Number(m, "cellHeight", key, g.cellHeight);
  if (g.maxColumn < g.minColumn) r.Fail(key + ".maxColumn", "minColumn değerinden küçük olamaz");
  auto rowOk = [](const std::string& s) {
    return s.size() == 2 && s[0] >= 'A' && s[0] <= 'Z' && s[1] >= 'A' && s[1] <= 'Z';
  };
  if (!rowOk(g.minRow)) r.Fail(key + ".minRow", "iki büyük harf (AA..ZZ) olmalı");
  if (!rowOk(g.maxRow)) r.Fail(key + ".maxRow", "iki büyük harf (AA..ZZ) olmalı");
  // The row count is asked for only when both rows have the right form, so a malformed row brings
  // one error and not a second one about the order.
  if (rowOk(g.minRow) && rowOk(g.maxRow) && g.RowCount() < 1) r.Fail(key + ".maxRow", "minRow satırından önce olamaz");
  if (!(g.cellWidth > 0)) r.Fail(key + ".cellWidth", "sıfırdan büyük olmalı");
  if (!(g.cellHeight > 0)) r.Fail(key + ".cellHeight", "sıfırdan büyük olmalı");
}

// Lower-left corner of a map's sea box in the world.
engine::Vec2 MapCorner(const WorldLayoutSettings& layout, const SeaMapRecord& m) {
  if (!MapRulesOnline::IsGridMap(m.mapNumber)) return m.origin;
  // Two map numbers share a row, and each takes two neighbouring columns, one per layer. Map 4/2
  // gets column 1 * 2 + 1 = 3 and row 3 / 2 = 1; map 1/1 gets column 0 and row 0, which is the
  // layout's origin.
  int col = ((m.mapNumber - 1) % 2) * 2 + (m.mapLayer > 1 ? 1 : 0);
  int row = (m.mapNumber - 1) / 2;
  return {layout.originX + (layout.mapWorldWidth + layout.gapX) * static_cast<float>(col),
          layout.originY + (layout.mapWorldHeight + layout.gapY) * static_cast<float>(row)};
}

// The part of a map where land may lie: grid maps keep to the layout's square (their sea
// box reaches into the next row), the others to their sea box.
engine::Vec2 LandArea(const WorldLayoutSettings& layout, const SeaMapRecord& m) {
  float w = m.grid.Width(), h = m.grid.Height();
  if (MapRulesOnline::IsGridMap(m.mapNumber)) {
    w = std::min(w, layout.mapWorldWidth);
    h = std::min(h, layout.mapWorldHeight);
  }
  return {w, h};
}

void ReadLayout(Reader& r, const json& doc, WorldLayoutSettings& L) {
  auto it = doc.find("layout");
  if (it == doc.end() || !it->is_object()) {
    r.Fail("layout", "eksik veya nesne değil");
    // The layout keeps its defaults here, and ReadIslands can still judge land against them, so
    // errors in the islands are gathered in the same run.
    return;
  }
  const json& j = *it;
  r.Integer(j, "gridCols", "layout", L.gridCols);
  r.Integer(j, "gridRows", "layout", L.gridRows);
  r.Number(j, "mapWorldWidth", "layout", L.mapWorldWidth);
  r.Number(j, "mapWorldHeight", "layout", L.mapWorldHeight);
  r.Number(j, "gapX", "layout", L.gapX);
  r.Number(j, "gapY", "layout", L.gapY);
  r.Number(j, "originX", "layout", L.originX);
  r.Number(j, "originY", "layout", L.originY);
  // The grid must hold every open-sea map: two numbers per row, two layers each.
  if (L.gridCols != 4) r.Fail("layout.gridCols", "4 olmalı (her satırda iki harita, ikişer katman)");
  // MapCorner puts map 15 in row (15 - 1) / 2 = 7, which is the eighth row.
  if (L.gridRows < 8) r.Fail("layout.gridRows", "en az 8 olmalı (15 harita)");
  if (!(L.mapWorldWidth > 0)) r.Fail("layout.mapWorldWidth", "sıfırdan büyük olmalı");
  if (!(L.mapWorldHeight > 0)) r.Fail("layout.mapWorldHeight", "sıfırdan büyük olmalı");
  // A gap of 0 lets neighbouring squares touch, while a negative one would lay them over each
  // other. CheckPlacement does not compare grid maps among themselves, so it would not notice.
  if (L.gapX < 0) r.Fail("layout.gapX", "negatif olamaz");
  if (L.gapY < 0) r.Fail("layout.gapY", "negatif olamaz");
}

// The keys a haven's "spots" object may hold, all of them required. BuildWorldMaps passes the same
// names to AddSafeHavenSpot, so a new class has to be known there as well.
constexpr std::string_view kSpotClasses[] = {SafeHavenBokorSpot::kName, SafeHavenDesignSpot::kName,
                                             SafeHavenInvadersSpot::kName};

// The spots of a safe haven: each of the three classes once, and none on other maps.
void ReadSpots(Reader& r, const json& m, const std::string& key, SeaMapRecord& rec) {
  const bool haven = MapRulesOnline::IsSafeHaven(rec.mapNumber);
  auto it = m.find("spots");
  if (it == m.end()) {
    if (haven) r.Fail(key + ".spots", "eksik (güvenli limanın üç noktası)");
    return;
  }
  if (!haven) {
    r.Fail(key + ".spots", "yalnız güvenli limanlarda olur");
    return;
  }
  if (!it->is_object()) {
    r.Fail(key + ".spots", "nesne olmalı");
    return;
  }
  for (auto e = it->begin(); e != it->end(); ++e) {
    const std::string skey = fmt::format("{}.spots.{}", key, e.key());
    if (std::find(std::begin(kSpotClasses), std::end(kSpotClasses), e.key()) == std::end(kSpotClasses)) {
      r.Fail(skey, "bilinen bir nokta türü değil");
      continue;
    }
    HavenSpotRecord spot{e.key(), {}};
    // Keys are unique in the parsed object, so a class gets at most one record here.
    if (r.Point(*e, skey, spot.position)) rec.spots.push_back(std::move(spot));
  }
  for (std::string_view name : kSpotClasses) {
    bool found = false;
    for (const auto& s : rec.spots) found = found || s.className == name;
    // A spot that is present but malformed was already reported by Point; the contains test keeps
    // it from being called missing as well.
    if (!found && !it->contains(std::string(name))) r.Fail(key + ".spots", fmt::format("{} eksik", name));
  }
}

// Projects p onto the line through a and b and clamps the result to the segment. For a = (0,0), b
// = (4,0) and p = (6,3), t is 24 / 16 = 1.5, clamped to 1, so the distance is measured to b and is
// about 3.6. When a equals b, t stays 0, which avoids a division by zero and gives the distance to
// a.
float DistanceToSegment(engine::Vec2 p, engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 ab = b - a;
  const float len2 = ab.x * ab.x + ab.y * ab.y;
  float t = len2 > 0 ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  return engine::Vec2::Distance(p, {a.x + ab.x * t, a.y + ab.y * t});
}

// Distance from a point to a convex counter-clockwise part; 0 inside it.
float DistanceToPart(engine::Vec2 p, const std::vector<engine::Vec2>& part) {
  bool inside = true;
  float best = 1e30f;
  for (size_t i = 0; i < part.size(); ++i) {
    const engine::Vec2 a = part[i], b = part[(i + 1) % part.size()];
    // A value of 0 or more means p lies on or to the left of this edge. Being so for all edges
    // means inside only because the part is convex and counter-clockwise, the order in which
    // ReadIslands stores it.
    const double cross = static_cast<double>(b.x - a.x) * (p.y - a.y) - static_cast<double>(b.y - a.y) * (p.x - a.x);
    inside = inside && cross >= 0;
    best = std::min(best, DistanceToSegment(p, a, b));
  }
  return inside ? 0.0f : best;
}

// A spot lies inside its haven, away from the edges ships cross, and in open water.
void CheckSpots(Reader& r, const WorldMapData& data) {
  for (const auto& m : data.maps) {
    const float w = m.grid.Width(), h = m.grid.Height(), g = WorldMapData::kSpotEdgeMargin;
    for (const auto& s : m.spots) {
      const std::string skey =
          fmt::format("maps ({}).spots.{}", MapRulesOnline::MapIdText(m.mapNumber, m.mapLayer), s.className);
      const engine::Vec2 p = s.position;
      // Spots and island corners are both measured from the map's lower-left corner, so they are
      // compared without adding MapCorner. A spot refused here skips the land test, and the land
      // test stops at the first island too near, so a spot brings at most one error.
      if (p.x < g || p.y < g || p.x > w - g || p.y > h - g) {
        r.Fail(skey, fmt::format("harita kenarına {} birimden yakın veya haritanın dışında (alan {}x{})", g, w, h));
        continue;
      }
      for (const auto& isl : m.islands) {
        const bool nearLand = std::any_of(isl.parts.begin(), isl.parts.end(), [&](const auto& part) {
          return DistanceToPart(p, part) < WorldMapData::kSpotLandClearance;
        });
        if (nearLand) {
          r.Fail(skey, fmt::format("{} adasına {} birimden yakın", isl.name, WorldMapData::kSpotLandClearance));
          break;
        }
      }
    }
  }
}

// Reads the map entries and goes on after an error to report as much as it can. An entry without
// an acceptable id is dropped; once the id is accepted, later errors only add messages and the
// record is still stored, so ReadIslands can find the map and check its islands too. The exists
// function may be empty, in which case picture paths are not looked up.
void ReadMaps(Reader& r, const json& doc, WorldMapData& data, const std::function<bool(std::string_view)>& exists) {
  auto it = doc.find("maps");
  if (it == doc.end() || !it->is_array()) {
    r.Fail("maps", "eksik veya dizi değil");
    return;
  }
  auto required = RequiredMapIds();
  std::set<std::pair<int, int>> allowed(required.begin(), required.end()), seen;
  for (size_t i = 0; i < it->size(); ++i) {
    const json& m = (*it)[i];
    std::string key = fmt::format("maps[{}]", i);
    if (!m.is_object()) {
      r.Fail(key, "nesne olmalı");
      continue;
    }
    std::string id;
    if (!r.Text(m, "id", key, id, true)) continue;
    // From here on messages name the id besides the index, as in "maps[4] (3/1)".
    key = fmt::format("maps[{}] ({})", i, id);
    SeaMapRecord rec;
    if (!ParseMapId(id, rec.mapNumber, rec.mapLayer)) {
      r.Fail(key + ".id", "\"sayı/katman\" biçiminde olmalı");
      continue;
    }
    auto pair = std::make_pair(rec.mapNumber, rec.mapLayer);
    if (!allowed.count(pair)) {
      r.Fail(key + ".id", "dünyanın harita kimliklerinden biri değil");
      continue;
    }
    // The set holds parsed numbers, not text, so "03/1" after "3/1" is caught as the same map.
    if (!seen.insert(pair).second) {
      r.Fail(key + ".id", "aynı harita ikinci kez tanımlanmış");
      continue;
    }
    ReadGrid(r, m, key, rec.grid);
    if (r.Text(m, "displayName", key, rec.displayName, true) && rec.displayName.empty())
      r.Fail(key + ".displayName", "boş olamaz");
    for (auto [field, target] : {std::pair{"seaSprite", &rec.seaSprite}, std::pair{"minimapSprite", &rec.minimapSprite}}) {
      if (r.Text(m, field, key, *target, false) && !target->empty() && exists && !exists(*target))
        r.Fail(key + "." + field, fmt::format("resim bulunamadı: {}", *target));
    }
    bool grid = MapRulesOnline::IsGridMap(rec.mapNumber);
    auto o = m.find("origin");
    // MapCorner takes no notice of the origin of a grid map, so one given here is refused instead
    // of being silently without effect.
    if (grid && o != m.end()) r.Fail(key + ".origin", "ızgara haritalarının yeri düzenden gelir; verilmemeli");
    if (!grid) {
      if (o == m.end()) r.Fail(key + ".origin", "eksik (ızgara dışındaki haritanın sol alt köşesi)");
      else r.Point(*o, key + ".origin", rec.origin);
    }
    SafeHavens::Def haven;
    auto p = m.find("parent");
    // The parent is only compared with the haven table and goes into no record; changing a haven's
    // parent means changing the table and the file together.
    if (SafeHavens::TryGet(rec.mapNumber, haven)) {
      std::string want = MapRulesOnline::MapIdText(haven.parentNumber, haven.parentLayer);
      if (p == m.end() || !p->is_string()) r.Fail(key + ".parent", fmt::format("eksik ({} olmalı)", want));
      else if (p->get<std::string>() != want)
        r.Fail(key + ".parent", fmt::format("{} olmalı, {} yazılmış", want, p->get<std::string>()));
    } else if (p != m.end()) {
      r.Fail(key + ".parent", "yalnız güvenli limanların ana haritası olur");
    }
    ReadSpots(r, m, key, rec);
    data.maps.push_back(std::move(rec));
  }
  // An id counts as seen once accepted, even if other fields of its entry failed, so this names
  // just the maps that have no usable entry at all.
  for (auto id : required)
    if (!seen.count(id)) r.Fail("maps", fmt::format("{} haritası eksik", MapRulesOnline::MapIdText(id.first, id.second)));
}

// Maps outside the grid must not lie over the grid or over each other: land tests and
// ship positions are world-wide, so overlapping maps would share their islands.
void CheckPlacement(Reader& r, const WorldMapData& data) {
  std::vector<std::pair<const SeaMapRecord*, MapBox>> boxes;
  for (const auto& m : data.maps) {
    engine::Vec2 c = MapCorner(data.layout, m);
    boxes.emplace_back(&m, MapBox::FromMinMax({c.x, c.y, 0}, {c.x + m.grid.Width(), c.y + m.grid.Height(), 0}));
  }
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (MapRulesOnline::IsGridMap(boxes[i].first->mapNumber)) continue;
    for (size_t j = 0; j < boxes.size(); ++j) {
      // Two maps outside the grid would meet twice, once from each side, so the pair with the
      // smaller j is skipped and reported once. A grid map never takes the outer place, so a pair
      // with one must be tested whatever its order.
      if (i == j || (j < i && !MapRulesOnline::IsGridMap(boxes[j].first->mapNumber))) continue;
      auto a0 = boxes[i].second.min(), a1 = boxes[i].second.max();
      auto b0 = boxes[j].second.min(), b1 = boxes[j].second.max();
      // Touching edges are fine (a haven lies against its parent map).
      bool overlap = a0.x < b1.x && b0.x < a1.x && a0.y < b1.y && b0.y < a1.y;
      if (overlap) {
        const auto& a = *boxes[i].first;
        const auto& b = *boxes[j].first;
        r.Fail(fmt::format("maps ({}).origin", MapRulesOnline::MapIdText(a.mapNumber, a.mapLayer)),
               fmt::format("{} haritasının üstüne düşüyor", MapRulesOnline::MapIdText(b.mapNumber, b.mapLayer)));
      }
    }
  }
}

// Hangs the islands on the maps that ReadMaps stored, so it has to run after it. The keys are map
// ids and the corners are relative to the map's lower-left corner. It keeps reading after a bad
// part or corner to report the rest as well.
void ReadIslands(Reader& r, const json& doc, WorldMapData& data) {
  auto it = doc.find("islands");
  if (it == doc.end() || !it->is_object()) {
    r.Fail("islands", "eksik veya nesne değil");
    return;
  }
  std::map<std::pair<int, int>, SeaMapRecord*> byId;
  // These pointers lead into data.maps, so no map may be added or removed while they are in use: a
  // reallocation would leave them dangling.
  for (auto& m : data.maps) byId[{m.mapNumber, m.mapLayer}] = &m;
  std::set<std::pair<int, int>> listed;
  for (auto e = it->begin(); e != it->end(); ++e) {
    std::string key = fmt::format("islands[\"{}\"]", e.key());
    int n = 0, l = 0;
    auto found = ParseMapId(e.key(), n, l) ? byId.find({n, l}) : byId.end();
    if (found == byId.end()) {
      r.Fail(key, "tanımlı bir harita değil");
      continue;
    }
    // Noted before the array test, so a map whose value has the wrong type gets that error and is
    // not also reported as missing at the end.
    listed.insert({n, l});
    SeaMapRecord& map = *found->second;
    if (!e->is_array()) {
      r.Fail(key, "ada dizisi olmalı");
      continue;
    }
    engine::Vec2 area = LandArea(data.layout, map);
    const float g = WorldMapData::kIslandEdgeMargin;
    for (size_t i = 0; i < e->size(); ++i) {
      const json& isl = (*e)[i];
      std::string ikey = fmt::format("{}[{}]", key, i);
      if (!isl.is_object()) {
        r.Fail(ikey, "nesne olmalı");
        continue;
      }
      IslandRecord rec;
      if (r.Text(isl, "name", ikey, rec.name, true) && rec.name.empty()) r.Fail(ikey + ".name", "boş olamaz");
      auto parts = isl.find("parts");
      if (parts == isl.end() || !parts->is_array() || parts->empty()) {
        r.Fail(ikey + ".parts", "en az bir çokgen içeren dizi olmalı");
        continue;
      }
      bool ok = true;
      for (size_t k = 0; k < parts->size(); ++k) {
        const json& part = (*parts)[k];
        std::string pkey = fmt::format("{}.parts[{}]", ikey, k);
        if (!part.is_array() || part.size() < 3 || part.size() > static_cast<size_t>(kMaxPolygonVertices)) {
          r.Fail(pkey, fmt::format("3 ile {} arası köşeli bir çokgen olmalı", kMaxPolygonVertices));
          ok = false;
          continue;
        }
        std::vector<engine::Vec2> pts;
        bool ptsOk = true;
        for (size_t v = 0; v < part.size(); ++v) {
          engine::Vec2 pt;
          if (!r.Point(part[v], fmt::format("{}[{}]", pkey, v), pt)) {
            ptsOk = false;
            continue;
          }
          if (pt.x < g || pt.y < g || pt.x > area.x - g || pt.y > area.y - g) {
            r.Fail(fmt::format("{}[{}]", pkey, v),
                   fmt::format("harita kenarına {} birimden yakın veya haritanın dışında (alan {}x{})", g, area.x, area.y));
            ptsOk = false;
          }
          pts.push_back(pt);
        }
        // With a corner missing or out of place, the area and convexity tests would judge a
        // different shape, so the part stops here with the errors of its corners.
        if (!ptsOk) {
          ok = false;
          continue;
        }
        // The file may list corners in either direction; they are turned counter-clockwise here
        // because the convexity test and DistanceToPart rely on it. The corners (0,0), (0,2),
        // (2,0) have area -2 and are reversed to give 2.
        if (SignedArea(pts) < 0) std::reverse(pts.begin(), pts.end());
        if (std::fabs(SignedArea(pts)) < kMinPartArea) {
          r.Fail(pkey, "alanı çok küçük");
          ok = false;
        } else if (!IsStrictlyConvexCcw(pts)) {
          r.Fail(pkey, "dışbükey değil");
          ok = false;
        }
        rec.parts.push_back(std::move(pts));
      }
      // An island is kept whole or not at all: one bad part clears ok, and the parts already
      // collected are dropped with it.
      if (ok) map.islands.push_back(std::move(rec));
    }
  }
  // A map without land needs an empty array, so a forgotten map cannot pass for open sea.
  for (const auto& m : data.maps)
    if (!listed.count({m.mapNumber, m.mapLayer}))
      r.Fail("islands", fmt::format("{} haritasının ada listesi eksik (adasız harita için boş dizi)",
                                    MapRulesOnline::MapIdText(m.mapNumber, m.mapLayer)));
}

// Runs the stages in the order they depend on each other: the layout and maps first, then the
// islands, whose land area comes from both, and last the spots, which are measured against the
// islands. Both texts are parsed up front, so a broken one does not hide a syntax error in the
// other.
std::optional<WorldMapData> ParseWith(const std::optional<std::string>& mapsText,
                                      const std::optional<std::string>& islandsText, Errors& errors,
                                      const std::function<bool(std::string_view)>& exists) {
  // The caller's list may already hold errors, so success is judged by whether it has grown since
  // this point, not by whether it is empty.
  size_t before = errors.size();
  WorldMapData data;
  auto mapsDoc = ParseJson(mapsText, WorldMapData::kMapsFile, errors);
  auto islandsDoc = ParseJson(islandsText, WorldMapData::kIslandsFile, errors);
  if (mapsDoc) {
    Reader r(WorldMapData::kMapsFile, errors);
    ReadLayout(r, *mapsDoc, data.layout);
    ReadMaps(r, *mapsDoc, data, exists);
    // Boxes built from faulty sizes or origins would bring misleading overlaps, so placement is
    // checked only while no error has been added, a failure to parse the islands file included.
    if (errors.size() == before) CheckPlacement(r, data);
  }
  if (islandsDoc && mapsDoc) {
    Reader r(WorldMapData::kIslandsFile, errors);
    ReadIslands(r, *islandsDoc, data);
  }
  if (mapsDoc && islandsDoc && errors.size() == before) {
    Reader r(WorldMapData::kMapsFile, errors);
    CheckSpots(r, data);
  }
  if (errors.size() != before) return std::nullopt;
  return data;
}

}  // namespace

// Reads two letters as digits in base 26: "AA" is 0, "AZ" 25, "BA" 26 and "ZZ" 675. Lower case
// counts as upper case, other characters are clamped to A or Z, and anything after the second is
// ignored. Text shorter than two characters gives 0, the same as "AA".
int CoordinateGridRecord::RowToIndex(std::string_view row) {
  if (row.size() < 2) return 0;
  auto letter = [](char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::clamp(c, 'A', 'Z') - 'A';
  };
  return letter(row[0]) * 26 + letter(row[1]);
}

// Returns a pointer into maps, or null when the id is not there. It holds only as long as the
// vector is not changed and the data lives.
const SeaMapRecord* WorldMapData::Find(int mapNumber, int mapLayer) const {
  for (const auto& m : maps)
    if (m.mapNumber == mapNumber && m.mapLayer == mapLayer) return &m;
  return nullptr;
}

// Works on texts already in hand and passes no lookup, so a missing picture is an error in Load
// but not here.
std::optional<WorldMapData> WorldMapData::Parse(const std::optional<std::string>& mapsText,
                                                const std::optional<std::string>& islandsText, Errors& errors) {
  return ParseWith(mapsText, islandsText, errors, {});
}

std::optional<WorldMapData> WorldMapData::Load(const engine::World& world, Errors& errors) {
  return ParseWith(engine::Resources::LoadText(world, kMapsFile), engine::Resources::LoadText(world, kIslandsFile),
                   errors, [&world](std::string_view path) { return engine::Resources::Exists(world, path); });
}

// Builds the sea maps with their islands and spots, then the layout, the map database and the
// label's bounds, and returns the layout object. It does not look for maps built earlier, so a
// second call would add a second set; EnsureWorldMaps does that test.
engine::GameObject* BuildWorldMaps(engine::World& world, const WorldMapData& data) {
  engine::World::Scope scope(world);
  std::vector<MapDefinition> display;
  OnlineSeaMap* firstMap = nullptr;
  const int islandLayer = physics::LayersOf(world).NameToLayer(WorldBlocker::IslandLayerName);
  for (const auto& rec : data.maps) {
    engine::Vec2 corner = MapCorner(data.layout, rec);
    float w = rec.grid.Width(), h = rec.grid.Height();
    auto* obj = world.CreateObject(fmt::format("SeaMap {}/{}", rec.mapNumber, rec.mapLayer));
    // The sea object stands at the centre of its box, while its islands and spots are placed from
    // the corner: a box of 40 by 30 with its corner at (0,0) has its centre at (20,15).
    obj->transform().SetPosition({corner.x + w / 2.0f, corner.y + h / 2.0f, 0.0f});
    auto* sea = obj->AddComponent<OnlineSeaMap>();
    sea->mapNumber = rec.mapNumber;
    sea->mapLayer = rec.mapLayer;
    sea->grid = rec.grid;
    sea->seaSprite = rec.seaSprite;
    // A client's view lays the sea picture under everything else drawn on the map.
    ViewEvent<SeaMapBuilt>::Raise(world, {sea});
    if (!firstMap) firstMap = sea;
    for (const auto& isl : rec.islands) {
      // The island object sits at the map's lower-left corner; its collider's paths keep
      // the authored coordinates.
      auto* io = world.CreateObject(isl.name, obj);
      io->layer = islandLayer;
      io->transform().SetPosition({corner.x, corner.y, 0.0f});
      auto* col = io->AddComponent<physics::PolygonCollider2D>();
      // Part k becomes path k, so one collider holds the whole island however many convex parts it
      // has.
      for (size_t k = 0; k < isl.parts.size(); ++k) col->SetPath(static_cast<int>(k), isl.parts[k]);
    }
    for (const auto& spot : rec.spots) {
      auto* so = world.CreateObject(spot.className, obj);
      so->transform().SetPosition({corner.x + spot.position.x, corner.y + spot.position.y, 0.0f});
      AddSafeHavenSpot(*so, spot.className);
    }
    MapDefinition def;
    def.mapNumber = rec.mapNumber;
    def.mapLayer = rec.mapLayer;
    def.displayName = rec.displayName;
    // This flag comes from the map rules by id; the file has no say in it.
    def.isPvp = MapRulesOnline::IsPvpMap(rec.mapNumber, rec.mapLayer);
    def.seaSprite = rec.seaSprite;
    def.minimapSprite = rec.minimapSprite;
    display.push_back(std::move(def));
  }
  // The layout registers the sea maps as it wakes, so it comes after them.
  auto* lo = world.CreateObject("MapGridLayout");
  lo->AddComponent<MapGridLayout>()->layout = data.layout;
  lo->AddComponent<MapDatabaseOnline>()->maps = std::move(display);
  // The coordinate label's box: the first map until the client shows the ship's own.
  auto* bounds = world.CreateObject("OnlineMapBounds")->AddComponent<OnlineMapBounds>();
  if (firstMap) bounds->ShowMap(*firstMap);
  return lo;
}

// Returns true at once when a layout exists, so it may be called repeatedly without building
// twice. The save listener is asked for before that test, so it is set up for maps that were
// already there too. With bad data it logs the errors, builds nothing and returns false, and a
// later call without a layout reads the files again.
bool EnsureWorldMaps(engine::World& world) {
  engine::World::Scope scope(world);
  // The session save keeps the ship's map and place wherever the maps are.
  MapsModule::ListenToSessionSave(world);
  if (MapGridLayout::Instance()) return true;
  Errors errors;
  auto data = WorldMapData::Load(world, errors);
  if (!data) {
    for (const auto& e : errors) engine::Log::Error("[WorldMapData] {}", e);
    engine::Log::Error("[WorldMapData] Dünya haritaları bozuk, {} hata; harita verisi yüklenmedi.", errors.size());
    return false;
  }
  BuildWorldMaps(world, *data);
  return true;
}


}  // namespace tdw
