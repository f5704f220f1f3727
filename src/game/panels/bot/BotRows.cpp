/*
 * Builds one comma-separated row per call from a copied, cleaned value behind prefix and key; the
 * key goes in unchanged, so it must hold no comma.
 */
#include "game/panels/bot/BotRows.h"

namespace tdw::BotRows {

std::string ValueText(const ReportValue& value, bool lineFeedsToBlanks) {
  std::string text = value.text;
  for (char& c : text) {
    if (c == ',') c = ';';
    else if (lineFeedsToBlanks && c == '\n') c = ' ';
  }
  return text;
}

void Writer::operator()(std::string_view key, const ReportValue& value) const {
  std::string row = prefix_;
  row += key;
  row += ',';
  row += ValueText(value, lineFeeds_);
  out_.Line(row);
}

}  // namespace tdw::BotRows
