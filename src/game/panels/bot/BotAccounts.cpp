/*
 * Turns the text of an account file into name and password pairs and picks one by number.
 * BotAccountFor parses the whole text through ParseBotAccounts, which passes each line to
 * ParseBotAccountLine. Rejected lines leave no gap, so a bot's number counts accepted accounts,
 * not lines.
 */
#include "game/panels/bot/BotAccounts.h"

#include "util/Text.h"

namespace tdw {

namespace {

// Kept in lower case because they are searched for in a lower-cased copy of the line.
constexpr std::string_view kNameLabel = "kullanici adi:";
constexpr std::string_view kPasswordLabel = "sifre:";

// The text after the label up to the next "|" (or the end), trimmed.
std::string LabelledValue(std::string_view line, size_t labelAt, size_t labelSize) {
  std::string_view rest = line.substr(labelAt + labelSize);
  // Without a "|" the find gives npos and substr keeps the whole rest.
  rest = rest.substr(0, rest.find('|'));
  return util::Trim(rest);
}

}  // namespace

std::optional<BotAccount> ParseBotAccountLine(std::string_view raw) {
  const std::string line = util::Trim(raw);
  if (line.empty()) return std::nullopt;
  // The labels are ASCII: a lower-cased copy keeps every byte where it was.
  const std::string lower = util::ToLowerAscii(line);
  const size_t nameAt = lower.find(kNameLabel);
  const size_t passAt = lower.find(kPasswordLabel);
  BotAccount a;
  if (nameAt != std::string::npos && passAt != std::string::npos) {
    // Values are cut from the original line, so a password keeps its capitals; the order of the
    // two labels does not matter.
    a.name = LabelledValue(line, nameAt, kNameLabel.size());
    a.password = LabelledValue(line, passAt, kPasswordLabel.size());
  } else {
    std::vector<std::string_view> words;
    std::string_view rest = line;
    while (!rest.empty()) {
      const size_t start = rest.find_first_not_of(" \t");
      if (start == std::string_view::npos) break;
      rest.remove_prefix(start);
      const size_t end = rest.find_first_of(" \t");
      words.push_back(rest.substr(0, end));
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    // A single word cannot give both values. "ali x secret" gives the name "ali" and the password
    // "secret".
    if (words.size() < 2) return std::nullopt;
    a.name = std::string(words.front());
    a.password = std::string(words.back());
  }
  if (a.name.empty() || a.password.empty()) return std::nullopt;
  return a;
}

std::vector<BotAccount> ParseBotAccounts(std::string_view text) {
  std::vector<BotAccount> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Files with CRLF line ends leave a carriage return before the newline.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (auto a = ParseBotAccountLine(line)) out.push_back(std::move(*a));
    // Steps over the newline too; a last line without one empties the text and ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return out;
}

std::optional<BotAccount> BotAccountFor(std::string_view text, int bot) {
  // Tested before the cast to size_t, where a negative number would turn into a huge one.
  if (bot < 1) return std::nullopt;
  auto all = ParseBotAccounts(text);
  if (static_cast<size_t>(bot) > all.size()) return std::nullopt;
  return std::move(all[static_cast<size_t>(bot) - 1]);
}

}  // namespace tdw
