#pragma once
// What the shop's catalogue files share: a scene list holds its records in one array, an extra
// file in a resource folder holds one record, and extras join a list only under ids it lacks.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/Resources.h"
#include "engine/World.h"
#include "game/data/TableReader.h"

namespace tdw::CatalogueFiles {

// Calls `read(record, label)` for the root itself (`single`, labelled `oneLabel`) or for each
// entry of the root's array `arrayName` ("arrayName[i]"); false when the text, its root or
// the array is unusable, or any record was reported.
template <class ReadOne>
bool ReadRecords(TableReader& reader, const std::optional<std::string>& text, bool single, std::string_view oneLabel,
                 std::string_view arrayName, ReadOne&& read) {
  const size_t before = reader.ErrorCount();
  auto root = reader.Root(text);
  if (!root) return false;
  if (single) {
    read(*root, std::string(oneLabel));
  } else {
    const util::Json* list = reader.Array(*root, arrayName);
    if (!list) return false;
    for (size_t i = 0; i < list->size(); ++i) read((*list)[i], fmt::format("{}[{}]", arrayName, i));
  }
  return reader.ErrorCount() == before;
}

// Every ".json" file of the resource folder parsed as one record each, in the folder's order.
template <class T, class ParseOne>
std::vector<T> LoadFolder(const engine::World& world, std::string_view folder, TableErrors& errors, ParseOne&& parse) {
  std::vector<T> out;
  for (const std::string& rel : engine::Resources::ListFolder(world, folder, ".json"))
    if (auto one = parse(rel, engine::Resources::LoadText(world, rel), errors)) out.insert(out.end(), one->begin(), one->end());
  return out;
}

// `list` with each extra appended whose id (`idOf`, blank to skip) the list does not hold yet.
template <class T, class IdOf>
std::vector<T> WithUnlisted(std::vector<T> list, const std::vector<T>& extras, IdOf&& idOf) {
  for (const T& e : extras) {
    const std::string_view id = idOf(e);
    if (id.empty()) continue;
    bool listed = false;
    for (const T& d : list) listed = listed || idOf(d) == id;
    if (!listed) list.push_back(e);
  }
  return list;
}

}  // namespace tdw::CatalogueFiles
