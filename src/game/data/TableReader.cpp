/*
 * Reads JSON definition tables and turns mistakes into messages instead of stopping. Root checks
 * the text and its top level, Array finds the record list, and a Record reads the members of one
 * entry. A faulty member adds a line to the caller's `errors`, and reading goes on so that later
 * faults are found too. Returned values alone do not show success; the table parsers compare the
 * error count before and after.
 */
#include "game/data/TableReader.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "util/Text.h"

namespace tdw {

TableReader::TableReader(std::string_view file, TableErrors& errors,
                         std::function<bool(std::string_view)> pictureExists)
    : file_(file), errors_(errors), pictureExists_(std::move(pictureExists)) {}

// Gives lines such as "tables/sails.json: sails[2].icon: ..."; an empty `where` stands for the
// file as a whole.
void TableReader::Fail(std::string_view where, std::string_view what) {
  errors_.push_back(where.empty() ? fmt::format("{}: {}", file_, what) : fmt::format("{}: {}: {}", file_, where, what));
}

// A `count` of 0 accepts a list of any length, even an empty one. `required` matters only when the
// member is absent; a malformed list is reported either way.
std::vector<int64_t> TableReader::Prices(const util::Json& obj, std::string_view member, size_t count,
                                         const std::string& where, bool required, std::vector<int64_t> fallback) {
  const std::string at = where + "." + std::string(member);
  const util::Json* a = util::FindMember(obj, member);
  if (!a) {
    if (required) Fail(at, count ? fmt::format("eksik: {} fiyat olmalı", count) : std::string("eksik"));
    return fallback;
  }
  std::vector<int64_t> out;
  bool ok = a->is_array() && (count == 0 || a->size() == count);
  // Stops at the first bad entry. With count 3, [10, 20] fails on length and [10, -1, 30] on its
  // second value; both return `fallback`, not the part already read.
  for (size_t i = 0; ok && i < a->size(); ++i) {
    ok = (*a)[i].is_number_integer() && (*a)[i].get<int64_t>() >= 0;
    if (ok) out.push_back((*a)[i].get<int64_t>());
  }
  if (ok) return out;
  Fail(at, count ? fmt::format("{} tane 0 veya daha büyük tam sayıdan oluşan bir dizi olmalı", count)
                 : std::string("0 veya daha büyük tam sayılardan oluşan bir dizi olmalı"));
  return fallback;
}

std::optional<util::Json> TableReader::Root(const std::optional<std::string>& text) {
  if (!text) {
    Fail({}, "dosya yok veya okunamadı");
    return std::nullopt;
  }
  std::string problem;
  auto doc = util::ParseJson(*text, problem);
  if (!doc) {
    Fail({}, "JSON okunamadı: " + problem);
    return std::nullopt;
  }
  if (!doc->is_object()) {
    Fail({}, "kök bir JSON nesnesi olmalı");
    return std::nullopt;
  }
  return doc;
}

// Null means absent, not an array, or no object to look in; only the second is reported here.
const util::Json* TableReader::OptionalArray(const util::Json& obj, std::string_view name, std::string_view label) {
  if (!obj.is_object()) return nullptr;
  const util::Json* a = util::FindMember(obj, name);
  if (!a) return nullptr;
  if (!a->is_array()) {
    Fail(fmt::format("{}.{}", label, name), "dizi olmalı");
    return nullptr;
  }
  return a;
}

// Expects `root` to be an object, which Root has checked. The result belongs to `root`, so the
// document must outlive its use.
const util::Json* TableReader::Array(const util::Json& root, std::string_view name) {
  const util::Json* a = util::FindMember(root, name);
  if (!a) {
    Fail(name, "eksik");
    return nullptr;
  }
  if (!a->is_array()) {
    Fail(name, "dizi olmalı");
    return nullptr;
  }
  return a;
}

// --- record ---

TableReader::Record::Record(TableReader& reader, const util::Json& obj, std::string label)
    : reader_(reader), obj_(obj), label_(std::move(label)) {
  // Reported once here; the typed readers below then return their fallback or an empty value
  // without a further fault.
  if (!obj_.is_object()) reader_.Fail(label_, "nesne olmalı");
}

void TableReader::Record::Fail(std::string_view member, std::string_view what) {
  reader_.Fail(fmt::format("{}.{}", label_, member), what);
}

std::string TableReader::Record::Id(std::string_view member) {
  std::string id = Text(member, true);
  if (util::IsNullOrWhiteSpace(id)) {
    if (util::FindMember(obj_, member)) Fail(member, "boş olamaz");
    return {};
  }
  // From here on messages name the id, as in "sails[2] (id)", so Id is best read before the other
  // members.
  label_ += fmt::format(" ({})", id);
  return id;
}

// `required` asks only for presence; the check against blank text is made in Id.
std::string TableReader::Record::Text(std::string_view member, bool required) {
  if (!IsObject()) return {};
  if (required && !util::FindMember(obj_, member)) {
    Fail(member, "eksik");
    return {};
  }
  return util::ReadOr(obj_, member, "", util::JsonSource{reader_.file(), label_},
                      [this](const std::string& line) { reader_.errors_.push_back(line); });
}

int TableReader::Record::Int(std::string_view member, int fallback, int min) {
  if (!IsObject()) return fallback;
  int v = util::ReadOr(obj_, member, fallback, util::JsonSource{reader_.file(), label_},
                       [this](const std::string& line) { reader_.errors_.push_back(line); });
  // The fallback is tested too, so one below `min` is reported when it comes back. A boardingPower
  // of -5 with minimum 0 is reported and becomes 10.
  if (v < min) {
    Fail(member, fmt::format("en az {} olmalı, {} yazılmış", min, v));
    return fallback;
  }
  return v;
}

int64_t TableReader::Record::Long(std::string_view member, int64_t fallback) {
  if (!IsObject()) return fallback;
  return util::ReadOr(obj_, member, fallback, util::JsonSource{reader_.file(), label_},
                      [this](const std::string& line) { reader_.errors_.push_back(line); });
}

float TableReader::Record::Float(std::string_view member, float fallback, float min) {
  if (!IsObject()) return fallback;
  double v = util::ReadOr(obj_, member, static_cast<double>(fallback), util::JsonSource{reader_.file(), label_},
                          [this](const std::string& line) { reader_.errors_.push_back(line); });
  // NaN compares false with `min`, so isfinite has to catch it. The range is tested on the double,
  // before the cast to float.
  if (!std::isfinite(v) || v < min || std::fabs(v) > 1e9) {
    Fail(member, fmt::format("{} ile 1e9 arasında sonlu bir sayı olmalı", min));
    return fallback;
  }
  return static_cast<float>(v);
}

std::vector<std::string> TableReader::Record::TextList(std::string_view member) {
  std::vector<std::string> out;
  if (!IsObject()) return out;
  const util::Json* list = util::FindMember(obj_, member);
  if (!list) return out;
  if (!list->is_array()) {
    Fail(member, "metin dizisi olmalı");
    return out;
  }
  for (const auto& e : *list) {
    if (!e.is_string()) {
      Fail(member, "metin dizisi olmalı");
      // One wrong entry discards the list: ["a", 3] gives nothing, where PictureList would keep
      // "a".
      return {};
    }
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::string TableReader::Record::Picture(std::string_view member) {
  std::string path = Text(member, false);
  if (path.empty() || !reader_.pictureExists_) return path;
  // The path is returned even when the file is missing; the added fault is what makes a table's
  // Parse refuse it.
  if (!reader_.pictureExists_(path)) Fail(member, fmt::format("resim dosyası yok: {}", path));
  return path;
}

bool TableReader::Record::Bool(std::string_view member, bool fallback) {
  if (!IsObject()) return fallback;
  return util::ReadOr(obj_, member, fallback, util::JsonSource{reader_.file(), label_},
                      [this](const std::string& line) { reader_.errors_.push_back(line); });
}

std::vector<std::string> TableReader::Record::PictureList(std::string_view member) {
  std::vector<std::string> out;
  const util::Json* a = IsObject() ? util::FindMember(obj_, member) : nullptr;
  if (!a) return out;
  if (!a->is_array()) {
    Fail(member, "resim yolu dizisi olmalı");
    return out;
  }
  for (size_t i = 0; i < a->size(); ++i) {
    const util::Json& v = (*a)[i];
    if (!v.is_string()) {
      Fail(fmt::format("{}[{}]", member, i), "metin olmalı");
      // Skipped entries leave no gap: in ["a", 3, "b"], "b" ends at position 1, while messages use
      // the index in the JSON.
      continue;
    }
    std::string path = v.get<std::string>();
    if (!path.empty() && reader_.pictureExists_ && !reader_.pictureExists_(path))
      Fail(fmt::format("{}[{}]", member, i), fmt::format("resim dosyası yok: {}", path));
    out.push_back(std::move(path));
  }
  return out;
}

std::vector<float> TableReader::Record::Numbers(std::string_view member, std::vector<float> fallback) {
  const util::Json* a = IsObject() ? util::FindMember(obj_, member) : nullptr;
  if (!a) return fallback;
  // The fallback also sets the exact length, so an empty fallback would accept only an empty
  // array.
  bool ok = a->is_array() && a->size() == fallback.size();
  std::vector<float> out;
  for (size_t i = 0; ok && i < a->size(); ++i) {
    const util::Json& v = (*a)[i];
    ok = v.is_number() && std::isfinite(v.get<double>()) && std::fabs(v.get<double>()) <= 1e9;
    if (ok) out.push_back(static_cast<float>(v.get<double>()));
  }
  if (!ok) {
    Fail(member, fmt::format("{} sayılık bir dizi olmalı", fallback.size()));
    return fallback;
  }
  return out;
}

// A misspelt optional member would otherwise pass unnoticed, as the reads only ask for names they
// know. This overload takes a list built at run time, such as the one for skins.
void TableReader::Record::OnlyMembers(const std::vector<std::string_view>& known) {
  if (!IsObject()) return;
  for (auto it = obj_.begin(); it != obj_.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) Fail(it.key(), "bilinmeyen alan");
}

// For names written in braces at the call; a member newly read by a Parse must be added there or
// it is reported as unknown.
void TableReader::Record::OnlyMembers(std::initializer_list<std::string_view> known) {
  if (!IsObject()) return;
  for (auto it = obj_.begin(); it != obj_.end(); ++it)
    if (std::find(known.begin(), known.end(), it.key()) == known.end()) Fail(it.key(), "bilinmeyen alan");
}

}  // namespace tdw
