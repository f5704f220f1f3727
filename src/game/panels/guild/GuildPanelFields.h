#pragma once
// Reading the guild window's fields and writing other players' words into its labels.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/InputField.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw::guildpanel {

inline std::string Trim(std::string_view s) {
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

inline std::string Trimmed(const ui::InputField* f) { return f ? Trim(f->text()) : std::string(); }

// A whole number, 0 when the field is empty, unreadable or missing.
template <class T>
T WholeNumber(const ui::InputField* f) {
  const std::string s = Trimmed(f);
  T v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc{} && ptr == s.data() + s.size() ? v : 0;
}

// Another player's words as a label shows them: as they stand, never read as markup.
inline void SetPlayerText(ui::Text* t, std::string_view text) {
  if (!t) return;
  t->text = t->richText ? ui::RichText::Escape(text) : std::string(text);
}

}  // namespace tdw::guildpanel
