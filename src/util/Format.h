#pragma once
// The one number and date text formatter, invariant culture unless a culture is passed.
//
// Numbers follow the usual .NET format-string rules:
//   - no format, "G" or "R": the shortest text that reads back to the same value ("0.1",
//     "1E+15"); doubles switch to exponent form past 17 integer digits, floats past 9, and
//     both below 0.0001 ("1E-05").
//   - standard "Fn", "Nn" (groups of three), "En", "Gn", "Pn" (" %" suffix), and for integers
//     "Dn" and "Xn"/"xn". Floats and doubles are rounded from their exact binary value, exact
//     ties to even (2.5 "F0" -> "2", 0.125 "F2" -> "0.12"); 0.15 "F1" is "0.1" because 0.15 is
//     stored just below. Integers never need rounding there.
//   - custom patterns: "0", "#", ".", "," (groups, or /1000 before the point), "%", quotes,
//     "\" escapes, "E+0" exponents and up to three ";" sections ("+0.0;-0.0;0"). The value is
//     first cut to 15 significant digits (floats: 7) and then rounded half away from zero,
//     so 0.125 "0.##" -> "0.13" and 1.005 "0.##" -> "1.01".
//   - NaN, infinities: "NaN", "Infinity", "-Infinity" whatever the format.
// Dates follow the .NET custom date patterns ("yyyyMMdd_HHmmss", "dd.MM.yyyy HH:mm",
// "HH:mm:ss.fff") and the standard ones ("o", "s", "u", "G", ...), invariant month names.
// Reading accepts invariant text only, never throws, and takes either exponent case.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace tdw::util {

// Separators of a number culture. Only what the patterns in use need.
struct NumberCulture {
  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  static const NumberCulture& Invariant();
  // "tr-TR", "en-US", "pt-BR", "de-DE", "it-IT", "fr-FR", "es-ES", "ro-RO" and "" (invariant);
  // nullptr for a culture not known here.
  static const NumberCulture* Find(std::string_view name);
};

// ---- numbers to text ----------------------------------------------------------------------

std::string ToText(double value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
std::string ToText(float value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
std::string ToText(int64_t value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
std::string ToText(uint64_t value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
// Narrower integers: "X" of a negative value uses the width of the type (int -1 -> "FFFFFFFF").
std::string ToText(int32_t value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
std::string ToText(uint32_t value, std::string_view format = {},
                   const NumberCulture& culture = NumberCulture::Invariant());
// Any other integer type goes to the overload of its width.
template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
std::string ToText(T v, std::string_view format = {}, const NumberCulture& culture = NumberCulture::Invariant()) {
  if constexpr (std::is_signed_v<T>) {
    if constexpr (sizeof(T) <= 4) return ToText(static_cast<int32_t>(v), format, culture);
    else return ToText(static_cast<int64_t>(v), format, culture);
  } else {
    if constexpr (sizeof(T) <= 4) return ToText(static_cast<uint32_t>(v), format, culture);
    else return ToText(static_cast<uint64_t>(v), format, culture);
  }
}
// Booleans as "True" / "False".
inline std::string ToText(bool value) { return value ? "True" : "False"; }
std::string ToText(const char*) = delete;  // would silently pick the bool overload

// Shortest round-trip text (same as ToText without a format); what save files and rows store.
inline std::string ToRoundTrip(double v) { return ToText(v); }
inline std::string ToRoundTrip(float v) { return ToText(v); }

// ---- composite format: "{0:F1},{1,5:0.00} {2}" ---------------------------------------------

// One argument of a composite format.
class FormatArg {
 public:
  template <class T>
    requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
  FormatArg(T v) {  // NOLINT: implicit by design
    if constexpr (std::is_floating_point_v<T>) {
      if constexpr (sizeof(T) == sizeof(float)) value_ = static_cast<float>(v);
      else value_ = static_cast<double>(v);
    } else if constexpr (std::is_signed_v<T>) {
      if constexpr (sizeof(T) <= 4) value_ = static_cast<int32_t>(v);
      else value_ = static_cast<int64_t>(v);
    } else {
      if constexpr (sizeof(T) <= 4) value_ = static_cast<uint32_t>(v);
      else value_ = static_cast<uint64_t>(v);
    }
  }
  FormatArg(bool v) : value_(v) {}                       // NOLINT
  FormatArg(char c) : value_(std::string(1, c)) {}       // NOLINT
  FormatArg(std::string_view s) : value_(std::string(s)) {}  // NOLINT
  FormatArg(const std::string& s) : value_(s) {}         // NOLINT
  FormatArg(const char* s) : value_(std::string(s ? s : "")) {}  // NOLINT
  // The argument written with a format (ignored for texts and booleans).
  std::string Text(std::string_view format, const NumberCulture& culture) const;

 private:
  std::variant<int32_t, int64_t, uint32_t, uint64_t, float, double, bool, std::string> value_;
};

// Fills "{index[,alignment][:format]}" holes; "{{" and "}}" are literal braces. nullopt when the
// pattern is malformed or names a missing argument (a localised text with a bad hole).
std::optional<std::string> TryFormat(std::string_view pattern, std::span<const FormatArg> args,
                                     const NumberCulture& culture = NumberCulture::Invariant());

// As TryFormat, with the pattern returned unchanged when it cannot be filled.
template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
  const FormatArg list[] = {FormatArg(args)..., FormatArg(0)};
  auto r = TryFormat(pattern, std::span<const FormatArg>(list, sizeof...(A)));
  return r ? std::move(*r) : std::string(pattern);
}

// ---- text to numbers (invariant, never throws) ----------------------------------------------

// Floating text: surrounding blanks (space, tab, CR, LF, VT, FF), a sign, digits with an
// optional point ("5.", ".5"), an optional exponent "e"/"E" with sign; also "NaN", "Infinity",
// "-Infinity", "∞" in any letter case. Too large gives infinity, too small 0. No group separators.
std::optional<double> ParseDouble(std::string_view text);
// Same, rounded once straight to the nearest float.
std::optional<float> ParseFloat(std::string_view text);
// Whole numbers: surrounding blanks, a sign, decimal digits; out of range fails.
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<int64_t> ParseLong(std::string_view text);
std::optional<uint64_t> ParseULong(std::string_view text);
// Texts "True"/"False" in any case, with surrounding blanks.
std::optional<bool> ParseBool(std::string_view text);

// ---- dates ----------------------------------------------------------------------------------

using SysTime = std::chrono::system_clock::time_point;

// A calendar moment broken into fields, with the zone it was taken in.
struct DateTimeParts {
  enum class Kind { Unspecified, Utc, Local };
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int ticks = 0;          // fraction of the second in 100 ns units, 0..9'999'999
  int dayOfWeek = 1;      // 0 Sunday .. 6 Saturday (0001-01-01 was a Monday)
  Kind kind = Kind::Unspecified;
  int offsetMinutes = 0;  // local offset from UTC, for "z" and "K"
};

DateTimeParts ToUtcParts(SysTime t);
DateTimeParts ToLocalParts(SysTime t);  // the process's time zone; for local log rows only
SysTime FromUtcParts(const DateTimeParts& p);  // fields read as UTC whatever the kind

// Formats with a custom ("yyyy-MM-dd HH:mm") or standard ("o", "s", "u", "G") date pattern.
std::string FormatDate(const DateTimeParts& parts, std::string_view format);
inline std::string FormatUtc(SysTime t, std::string_view format) { return FormatDate(ToUtcParts(t), format); }
inline std::string FormatLocal(SysTime t, std::string_view format) { return FormatDate(ToLocalParts(t), format); }

// Reads text written with the same pattern (numeric fields, literals, "fff", "K"/"Z"); the
// result is UTC (an offset in the text is applied). nullopt when the text does not fit.
std::optional<SysTime> ParseExactUtc(std::string_view text, std::string_view format);
// Reads the ISO forms "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.f...]]" and the same with "T",
// with an optional "Z" or "+hh:mm" offset; text without a zone is taken as UTC.
std::optional<SysTime> ParseUtc(std::string_view text);

// .NET-style ticks: 100 ns units since 0001-01-01 00:00 UTC.
inline constexpr int64_t kUnixEpochTicks = 621355968000000000LL;
int64_t ToTicks(SysTime t);
SysTime FromTicks(int64_t ticks);

}  // namespace tdw::util
