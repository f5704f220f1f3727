/*
 * Expands composite format patterns in one pass from left to right. TryFormat copies literal text,
 * parses each hole into an index, a width and a format, has FormatArg::Text write the argument and
 * pads the result. The first error gives up the whole text, so no partly filled result is
 * returned.
 */
#include "util/CompositeFormat.h"

#include "util/Text.h"

namespace tdw::util {

std::string FormatArg::Text(std::string_view format, const NumberCulture& culture) const {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else return ToText(v, format, culture);
      },
      value_);
}

std::optional<std::string> TryFormat(std::string_view p, std::span<const FormatArg> args,
                                     const NumberCulture& culture) {
  std::string out;
  size_t i = 0;
  auto skipBlanks = [&] { while (i < p.size() && p[i] == ' ') ++i; };
  while (i < p.size()) {
    char ch = p[i++];
    if (ch == '}') {
      if (i < p.size() && p[i] == '}') { out += '}'; ++i; continue; }
      return std::nullopt;  // a lone closing brace
    }
    if (ch != '{') { out += ch; continue; }
    if (i < p.size() && p[i] == '{') { out += '{'; ++i; continue; }
    // {index[,alignment][:format]}
    if (i >= p.size() || p[i] < '0' || p[i] > '9') return std::nullopt;
    size_t index = 0;
    while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
      index = index * 10 + static_cast<size_t>(p[i++] - '0');
      // Checked after each digit, so a long run of digits cannot overflow the number; the width
      // below is capped likewise.
      if (index > 1'000'000) return std::nullopt;
    }
    skipBlanks();
    int width = 0;
    bool leftAlign = false;
    if (i < p.size() && p[i] == ',') {
      ++i;
      skipBlanks();
      if (i < p.size() && p[i] == '-') { leftAlign = true; ++i; }
      if (i >= p.size() || p[i] < '0' || p[i] > '9') return std::nullopt;
      while (i < p.size() && p[i] >= '0' && p[i] <= '9') {
        width = width * 10 + (p[i++] - '0');
        if (width > 1'000'000) return std::nullopt;
      }
      skipBlanks();
    }
    std::string_view fmt;
    if (i < p.size() && p[i] == ':') {
      size_t start = ++i;
      while (i < p.size() && p[i] != '}') {
        // A format cannot contain braces: it ends at the first '}', so "{0:F1}}}" is a hole
        // followed by a literal '}'.
        if (p[i] == '{') return std::nullopt;
        ++i;
      }
      fmt = p.substr(start, i - start);
    }
    if (i >= p.size() || p[i] != '}') return std::nullopt;
    ++i;
    if (index >= args.size()) return std::nullopt;
    std::string text = args[index].Text(fmt, culture);
    // The width counts UTF-16 units, not bytes. "{0,5}" with "abc" puts two blanks before it,
    // "{0,-5}" two after it.
    size_t len = Utf16Length(text);
    // Compared before subtracting, as the unsigned difference would wrap for a text longer than
    // the width; such a text is written in full.
    size_t pad = static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

}  // namespace tdw::util
