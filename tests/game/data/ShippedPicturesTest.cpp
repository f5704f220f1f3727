// The pictures the shipped JSON files of data/ name: every text that ends in ".png" is a path
// under data/ to a file that is shipped. Some loaders read a picture path as plain text and
// never look for the file, so a missing one would only show as an empty icon in the client.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/Resources.h"
#include "engine/World.h"
#include "util/Json.h"

namespace tdw {
namespace {

void CollectPictures(const util::Json& v, std::vector<std::string>& out) {
  if (v.is_object() || v.is_array()) {
    for (const auto& child : v) CollectPictures(child, out);
  } else if (v.is_string()) {
    const auto& text = v.get_ref<const std::string&>();
    if (text.ends_with(".png")) out.push_back(text);
  }
}

TEST(ShippedPictures, EveryPictureAShippedFileNamesIsShipped) {
  const std::filesystem::path data = engine::SourceDataDir();
  size_t filesNamingPictures = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string file = std::filesystem::relative(entry.path(), data).generic_string();
    std::string problem;
    auto json = util::ParseJson(engine::ReadFileText(entry.path()).value_or(""), problem);
    ASSERT_TRUE(json) << file << ": " << problem;
    std::vector<std::string> pictures;
    CollectPictures(*json, pictures);
    if (!pictures.empty()) ++filesNamingPictures;
    for (const auto& p : pictures) EXPECT_TRUE(std::filesystem::is_regular_file(data / p)) << file << " names " << p;
  }
  // The cannon, sail, ammunition, item, ship and map tables at least name their pictures.
  EXPECT_GE(filesNamingPictures, 6u);
}

}  // namespace
}  // namespace tdw
