#pragma once
// Invariant number text, both ways: the one number formatter, invariant culture unless a
// culture is passed, and the readers of number text.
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
// Reading accepts invariant text only, never throws, and takes either exponent case.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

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

}  // namespace tdw::util
