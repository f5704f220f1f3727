#include "util/Json.h"

#include <fmt/format.h>

#include "util/Text.h"

namespace tdw::util {

namespace {
// Enough of a value to recognise it in a report; a long text or a whole object is cut.
constexpr size_t kShownValueCodePoints = 40;
}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string& error) {
  // The one place that lets the reader throw: its exception carries the position of the fault.
  try {
    error.clear();
    return Json::parse(text.begin(), text.end());
  } catch (const Json::exception& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::string MistypedMemberText(const JsonSource& source, std::string_view key, std::string_view expected,
                               const Json& found) {
  std::string shown = DumpJson(found);
  if (CodePointCount(shown) > kShownValueCodePoints) shown = TruncateCodePoints(shown, kShownValueCodePoints) + "…";
  std::string place = source.object.empty() ? std::string(key) : fmt::format("{}.{}", source.object, key);
  return fmt::format("{}: {}: {} olmalı, {} yazılmış; varsayılan değer kullanıldı", source.file, place, expected,
                     shown);
}

}  // namespace tdw::util
