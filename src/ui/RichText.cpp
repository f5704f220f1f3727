/*
 * Turns markup into a flat list of characters, each pointing at an entry in a table of styles.
 * Parsing is one pass from left to right: a recognised tag changes a set of stacks and counters,
 * these are folded into a style that is looked up or added, and text takes whichever style is
 * current. A tag that cannot be read or has a bad value falls through as literal characters, so
 * parsing has no failure result.
 */
#include "ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "util/Text.h"

namespace tdw::ui {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast is needed because std::tolower is undefined for negative values, which the bytes of
  // multi-byte UTF-8 characters are where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Unquote(std::string_view v) {
  // Only a matching pair is removed. The size check keeps a lone quote from counting as both ends.
  if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\'')))
    return v.substr(1, v.size() - 2);
  return v;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<float> ParseFloat(std::string_view s) {
  float v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must be a number: for "12px" from_chars stops at the 'p' and the value is
  // refused.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

struct Tag {
  std::string name;   // lower case, without '/'
  std::string value;  // after '=', unquoted
  bool closing = false;
};

// A tag starting at s[0] == '<'; its length in bytes through '>' or nothing.
std::optional<std::pair<Tag, size_t>> ReadTag(std::string_view s) {
  size_t end = s.find('>');
  // An end of 1 means empty brackets. Refusing them here also guarantees that body.front() below
  // has a character to read.
  if (end == std::string_view::npos || end < 2) return std::nullopt;
  std::string_view body = s.substr(1, end - 1);
  // After a stray '<' the first '>' belongs to a later tag. Refusing here lets the caller show the
  // stray one as text and then read the real tag from its own start.
  if (body.find('<') != std::string_view::npos) return std::nullopt;
  Tag t;
  if (body.front() == '/') {
    t.closing = true;
    body.remove_prefix(1);
  }
  size_t eq = body.find('=');
  std::string_view name = body.substr(0, eq);
  if (name.empty()) return std::nullopt;
  t.name = Lower(name);
  if (eq != std::string_view::npos) t.value = std::string(Unquote(body.substr(eq + 1)));
  return std::make_pair(t, end + 1);
}

}  // namespace

// out is written only when the result is true.
bool RichText::ParseColor(std::string_view s, render::Color& out) {
  if (!s.empty() && s.front() == '#') {
    std::string_view h = s.substr(1);
    if (h.size() == 3 || h.size() == 4) {
      int v[4] = {15, 15, 15, 15};
      for (size_t i = 0; i < h.size(); ++i)
        if ((v[i] = Hex(h[i])) < 0) return false;
      // Multiplying by 17 repeats the hex digit: 8 becomes 136, which is 0x88. Without a fourth
      // digit alpha stays 15 and becomes 255.
      out = render::Color::FromBytes(v[0] * 17, v[1] * 17, v[2] * 17, v[3] * 17);
      return true;
    }
    if (h.size() == 6 || h.size() == 8) {
      int v[4] = {255, 255, 255, 255};
      for (size_t i = 0; i < h.size() / 2; ++i) {
        int a = Hex(h[2 * i]), b = Hex(h[2 * i + 1]);
        if (a < 0 || b < 0) return false;
        v[i] = a * 16 + b;
      }
      out = render::Color::FromBytes(v[0], v[1], v[2], v[3]);
      return true;
    }
    return false;
  }
  static const std::pair<const char*, render::Color> kNames[] = {
      {"red", render::Color::Red()},          {"green", render::Color::Green()},
      {"blue", render::Color::Blue()},        {"white", render::Color::White()},
      {"black", render::Color::Black()},      {"yellow", render::Color::FromBytes(255, 255, 0)},
      {"orange", render::Color::FromBytes(255, 128, 0)}, {"purple", render::Color::FromBytes(160, 32, 240)},
      {"grey", render::Color::Gray()},        {"gray", render::Color::Gray()},
      {"cyan", render::Color(0, 1, 1)},       {"magenta", render::Color(1, 0, 1)},
      {"clear", render::Color::Clear()},
  };
  std::string n = Lower(s);
  for (auto& [name, c] : kNames)
    if (n == name) {
      out = c;
      return true;
    }
  return false;
}

ParsedText RichText::Parse(std::string_view text, const TextStyle& base, bool richText) {
  ParsedText out;
  out.styles.push_back(base);
  // Each stack starts with a bottom entry that closing tags never pop, so back() stays valid even
  // with more closing tags than opening ones.
  std::vector<render::Color> colors{base.color};
  std::vector<float> sizes{base.size};
  std::vector<int> links{-1};
  std::vector<render::Color> marks{render::Color::Clear()};
  int bold = 0, italic = 0, underline = 0, strike = 0;
  bool noparse = false;
  uint16_t current = 0;
  int visible = 0;
  // Folds the open tags into one style and reuses an equal entry. With a plain base, bold text
  // followed by plain and bold again needs two entries, not three.
  auto restyle = [&] {
    TextStyle s;
    s.color = colors.back();
    s.size = sizes.back();
    s.bold = base.bold || bold > 0;
    s.italic = base.italic || italic > 0;
    s.underline = base.underline || underline > 0;
    s.strikethrough = strike > 0;
    s.link = links.back();
    s.mark = marks.back();
    for (size_t i = 0; i < out.styles.size(); ++i) {
      const TextStyle& o = out.styles[i];
      if (o.color == s.color && o.size == s.size && o.bold == s.bold && o.italic == s.italic && o.underline == s.underline &&
          o.strikethrough == s.strikethrough && o.link == s.link && o.mark == s.mark) {
        current = static_cast<uint16_t>(i);
        return;
      }
    }
    out.styles.push_back(s);
    current = static_cast<uint16_t>(out.styles.size() - 1);
  };
  size_t noparseStart = 0;
  // `chunk` begins at byte `at` of the text.
  auto emit = [&](std::string_view chunk, size_t at) {
    size_t offset = at;
    for (char32_t cp : util::DecodeUtf8(chunk)) {
      out.chars.push_back({cp, current, visible++, static_cast<int>(noparse ? noparseStart : offset)});
      // Advances by the UTF-8 length of the code point, so that offsets stay in bytes: 1 for
      // U+0061, 2 for U+00E9, 3 for U+20AC.
      offset += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
  };

  size_t i = 0;
  while (i < text.size()) {
    if (!richText || text[i] != '<') {
      size_t next = richText ? text.find('<', i) : std::string_view::npos;
      if (next == std::string_view::npos) next = text.size();
      if (next == i) next = i + 1;
      emit(text.substr(i, next - i), i);
      i = next;
      continue;
    }
    std::string_view rest = text.substr(i);
    if (noparse) {
      // Inside the span only its own closing tag counts, in any letter case. Another '<' is
      // emitted alone, and the text behind it is picked up as an ordinary run.
      if (rest.size() >= 10 && Lower(rest.substr(0, 10)) == "</noparse>") {
        noparse = false;
        i += 10;
      } else {
        emit(rest.substr(0, 1), i);
        ++i;
      }
      continue;
    }
    auto tag = ReadTag(rest);
    bool handled = false;
    if (tag) {
      const Tag& t = tag->first;
      if (t.name == "noparse" && !t.closing) { noparse = true; noparseStart = i; handled = true; }
      else if (t.name == "b") { bold = std::max(0, bold + (t.closing ? -1 : 1)); handled = true; }
      else if (t.name == "i") { italic = std::max(0, italic + (t.closing ? -1 : 1)); handled = true; }
      else if (t.name == "u") { underline = std::max(0, underline + (t.closing ? -1 : 1)); handled = true; }
      else if (t.name == "s") { strike = std::max(0, strike + (t.closing ? -1 : 1)); handled = true; }
      // Accepted and not drawn; it does not yet keep its span from breaking at a space.
      else if (t.name == "nobr") { handled = true; }
      else if (t.name == "color") {
        if (t.closing) { if (colors.size() > 1) colors.pop_back(); handled = true; }
        else {
          render::Color c;
          if (ParseColor(t.value, c)) { colors.push_back(c); handled = true; }
        }
      } else if (t.name == "size") {
        if (t.closing) { if (sizes.size() > 1) sizes.pop_back(); handled = true; }
        else if (!t.value.empty()) {
          std::string_view v = t.value;
          float cur = sizes.back();
          std::optional<float> n;
          // A percentage is taken of the base size, so nesting does not compound: 50% with a base
          // of 14 gives 7 at any depth. The signed forms start from the size in force.
          if (v.back() == '%') { if ((n = ParseFloat(v.substr(0, v.size() - 1)))) sizes.push_back(base.size * *n / 100); }
          else if (v.front() == '+') { if ((n = ParseFloat(v.substr(1)))) sizes.push_back(cur + *n); }
          else if (v.front() == '-') { if ((n = ParseFloat(v.substr(1)))) sizes.push_back(std::max(1.0f, cur - *n)); }
          else if ((n = ParseFloat(v))) sizes.push_back(*n);
          // n holds a number exactly when one of the branches pushed, so the clamp below touches
          // the new entry and not an outer size.
          handled = n.has_value();
          if (handled) sizes.back() = std::clamp(sizes.back(), 1.0f, 500.0f);
        }
      } else if (t.name == "mark") {
        if (t.closing) { if (marks.size() > 1) marks.pop_back(); handled = true; }
        else {
          render::Color c;
          if (ParseColor(t.value, c)) { marks.push_back(c); handled = true; }
        }
      } else if (t.name == "link") {
        if (t.closing) { if (links.size() > 1) links.pop_back(); handled = true; }
        else {
          out.links.push_back(t.value);
          links.push_back(static_cast<int>(out.links.size() - 1));
          handled = true;
        }
      }
      if (handled) {
        i += tag->second;
        restyle();
        continue;
      }
    }
    // Only the '<' is emitted and the scan resumes right behind it, so a valid tag later in the
    // refused text is still found.
    emit(rest.substr(0, 1), i);
    ++i;
  }
  return out;
}

std::string RichText::Escape(std::string_view s) { return util::EscapeMarkup(s); }

// ReadTag ends a tag at the first '>' and refuses a '<' inside it, so an id can hold neither.
std::string RichText::LinkId(std::string_view name) {
  std::string out;
  for (char c : name)
    if (c != '"' && c != '<' && c != '>') out += c;
  return out;
}

std::string RichText::StripTags(std::string_view text) {
  TextStyle base;
  ParsedText p = Parse(text, base, true);
  std::u32string cps;
  for (auto& c : p.chars) cps.push_back(c.cp);
  return util::EncodeUtf8(cps);
}

}  // namespace tdw::ui
