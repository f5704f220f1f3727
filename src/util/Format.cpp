/*
 * Formats and parses numbers, fills in composite patterns such as "{0,8:F2}", and converts dates
 * to and from text. Numbers being formatted mostly pass through a decimal digit buffer, Num, built
 * from a double, float or integer, which is then rounded and laid out by a standard specifier or
 * by FormatCustom. TryFormat parses the placeholders and sends each argument through
 * FormatArg::Text, which picks a ToText overload by the stored type. The parsers trim blanks,
 * demand that the whole text is used and answer nullopt otherwise. The date half splits instants
 * into fields and walks pattern letters in both directions.
 */
#include "util/Format.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <vector>

#include "util/Text.h"

namespace tdw::util {

// ---- cultures -------------------------------------------------------------------------------

const NumberCulture& NumberCulture::Invariant() {
  static const NumberCulture c{".", ","};
  return c;
}

// Returns a pointer to a function-local static, so it stays valid until the program ends and must
// not be freed. An empty name means the invariant culture; an unknown name gives nullptr, which
// the caller has to handle. Names match exactly, including case.
const NumberCulture* NumberCulture::Find(std::string_view name) {
  static const NumberCulture commaDecimal{",", "."};
  static const NumberCulture french{",", "\xE2\x80\xAF"};  // narrow no-break space between groups
  static const NumberCulture english{".", ","};
  if (name.empty()) return &Invariant();
  if (name == "en-US") return &english;
  if (name == "fr-FR") return &french;
  if (name == "tr-TR" || name == "pt-BR" || name == "de-DE" || name == "it-IT" || name == "es-ES" ||
      name == "ro-RO")
    return &commaDecimal;
  return nullptr;
}

namespace {

// ---- decimal digit buffer -------------------------------------------------------------------
// value = 0.d1d2d3... x 10^scale; digits carry no leading or trailing zeros; empty means zero.
struct Num {
  // The digits are ASCII characters, not values. For 123.4 this is "1234" with scale 3, and for
  // 0.005 it is "5" with scale -2.
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool floating = false;  // floating values keep the sign of a zero
};

// Dropping zeros at the end does not change the value, because scale counts from the front. A
// buffer that becomes empty must also have scale 0, since the layout code reads scale even for
// zero.
void TrimTrailingZeros(Num& n) {
  while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
  if (n.digits.empty()) n.scale = 0;
}

// Reads "-d.ddde+XX" as written by to_chars in scientific form.
Num FromScientific(std::string_view s) {
  Num n;
  size_t i = 0;
  if (i < s.size() && s[i] == '-') { n.negative = true; ++i; }
  for (; i < s.size() && s[i] != 'e'; ++i)
    if (s[i] != '.') n.digits += s[i];
  int exp = 0;
  // std::from_chars does not accept a leading plus sign, so "e+02" needs it stepped over, while a
  // minus is left for it to read.
  if (i < s.size()) std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  size_t lead = n.digits.find_first_not_of('0');
  if (lead == std::string::npos) { n.digits.clear(); n.scale = 0; return n; }
  n.digits.erase(0, lead);
  // Scientific text has one digit before the point and Num has none, hence the extra 1:
  // "1.234e+02" becomes "1234" with scale 3.
  n.scale = exp + 1 - static_cast<int>(lead);
  TrimTrailingZeros(n);
  return n;
}

// Reads "-123.4500" as written by to_chars in fixed form.
Num FromFixed(std::string_view s) {
  Num n;
  size_t i = 0;
  if (i < s.size() && s[i] == '-') { n.negative = true; ++i; }
  int intDigits = 0;
  bool afterPoint = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.') { afterPoint = true; continue; }
    n.digits += s[i];
    if (!afterPoint) ++intDigits;
  }
  size_t lead = n.digits.find_first_not_of('0');
  if (lead == std::string::npos) { n.digits.clear(); n.scale = 0; return n; }
  n.digits.erase(0, lead);
  // Each leading zero removed moves the first digit one place right. "0.0450" collects "00450"
  // with one integer digit, loses two zeros and ends as "45" with scale -1.
  n.scale = intDigits - static_cast<int>(lead);
  TrimTrailingZeros(n);
  return n;
}

template <class F>
Num Shortest(F v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  Num n = FromScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
  n.negative = std::signbit(v);
  n.floating = true;
  return n;
}

// `count` significant digits of the exact value, correctly rounded (exact ties to even).
Num Significant(double v, int count) {
  // The 32 spare characters hold the sign, point and exponent around the requested digits. The
  // precision given to to_chars counts digits after the first one, hence count - 1.
  std::string buf(static_cast<size_t>(count) + 32, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific,
                         std::max(count - 1, 0));
  Num n = FromScientific(std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data())));
  n.negative = std::signbit(v);
  n.floating = true;
  return n;
}

// The exact value correctly rounded to `decimals` places (exact ties to even).
Num Fixed(double v, int decimals) {
  // The largest double has 309 digits before the point, so 340 characters beyond the decimals
  // leave room for those, the sign and the point.
  std::string buf(static_cast<size_t>(decimals) + 340, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  Num n = FromFixed(std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data())));
  n.negative = std::signbit(v);
  n.floating = true;
  return n;
}

// Zero returns the empty buffer with no sign. Otherwise scale is taken before the trailing zeros
// go, so 1200 becomes "12" with scale 4.
Num FromInteger(bool negative, uint64_t magnitude) {
  Num n;
  if (magnitude == 0) return n;
  n.digits = std::to_string(magnitude);
  n.scale = static_cast<int>(n.digits.size());
  n.negative = negative;
  while (n.digits.back() == '0') n.digits.pop_back();
  return n;
}

// Cuts to `pos` digits, rounding half away from zero on the decimal digits.
void RoundNumber(Num& n, int pos) {
  // pos may be zero or negative when the value is smaller than the places kept. At 0 the first
  // digit still decides, so 0.5 cut to no places becomes 1; below 0 the result is zero.
  int size = static_cast<int>(n.digits.size());
  int i = 0;
  while (i < pos && i < size) ++i;
  if (i == pos && i < size && n.digits[static_cast<size_t>(i)] >= '5') {
    while (i > 0 && n.digits[static_cast<size_t>(i - 1)] == '9') --i;
    if (i > 0) {
      ++n.digits[static_cast<size_t>(i - 1)];
    } else {
      // The digits kept were all nines, so the carry adds a new leading digit: "999" with scale 1
      // (9.99) cut to two digits becomes "1" with scale 2, which is 10.
      ++n.scale;
      n.digits.assign(1, '1');
      i = 1;
    }
  } else {
    while (i > 0 && n.digits[static_cast<size_t>(i - 1)] == '0') --i;
  }
  if (i == 0) {
    // An integer that rounds to nothing loses its minus sign; a floating value keeps it and can
    // print as "-0".
    if (!n.floating) n.negative = false;
    n.scale = 0;
  }
  n.digits.resize(static_cast<size_t>(i));
}

// "F", "N12", "x8" -> letter and precision (-1 when absent); 0 for a custom pattern.
char ParseSpecifier(std::string_view f, int& precision) {
  precision = -1;
  if (f.empty()) return 'G';
  char c = f[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return 0;
  long long n = 0;
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return 0;
    n = n * 10 + (f[i] - '0');
    // Checked on each digit so that a long run cannot overflow n.
    if (n > 999'999'999) return 0;
  }
  if (f.size() > 1) precision = static_cast<int>(std::min<long long>(n, 1000));  // more digits say nothing
  return c;
}

void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
  out += expChar;
  if (value < 0) {
    out += '-';
    value = -value;
  } else if (positiveSign) {
    out += '+';
  }
  std::string d = std::to_string(value);
  if (static_cast<int>(d.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - d.size(), '0');
  out += d;
}

// Adds a separator after a digit when the number of digits still to come is a non-zero multiple of
// three: "1234567" is split with 6 and 3 digits left, giving "1,234,567".
void AppendGrouped(std::string& out, const std::string& intPart, const std::string& sep) {
  const size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    out += intPart[i];
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
}

// Does not round and writes no sign; callers do both first. Digits that run out are replaced by
// zeros, so 12.5 with three decimals prints "12.500".
void AppendFixed(std::string& out, const Num& n, int decimals, bool group, const NumberCulture& c) {
  int digPos = n.scale;
  size_t di = 0;
  if (digPos > 0) {
    std::string intPart;
    for (int i = 0; i < digPos; ++i) intPart += di < n.digits.size() ? n.digits[di++] : '0';
    if (group) AppendGrouped(out, intPart, c.groupSeparator);
    else out += intPart;
  } else {
    out += '0';
  }
  if (decimals > 0) {
    out += c.decimalSeparator;
    // A negative scale means zeros between the point and the first digit. They use up decimals, so
    // 0.005 (scale -2) with three decimals writes two zeros and then the 5.
    if (digPos < 0) {
      int zeros = std::min(-digPos, decimals);
      out.append(static_cast<size_t>(zeros), '0');
      decimals -= zeros;
    }
    for (; decimals > 0; --decimals) out += di < n.digits.size() ? n.digits[di++] : '0';
  }
}

void AppendGeneral(std::string& out, const Num& n, int maxDigits, char expChar, const NumberCulture& c) {
  int digPos = n.scale;
  bool scientific = false;
  // Plain notation is kept down to 0.0001, whose scale is -3; 0.00001 has scale -4 and prints as
  // "1E-05". At the upper end, a value with more integer digits than maxDigits also turns
  // scientific.
  if (digPos > maxDigits || digPos < -3) {
    digPos = 1;
    scientific = true;
  }
  size_t di = 0;
  if (digPos > 0) {
    for (; digPos > 0; --digPos) out += di < n.digits.size() ? n.digits[di++] : '0';
  } else {
    out += '0';
  }
  if (di < n.digits.size() || digPos < 0) {
    out += c.decimalSeparator;
    for (; digPos < 0; ++digPos) out += '0';
    while (di < n.digits.size()) out += n.digits[di++];
  }
  if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// maxDigits counts the digit before the point, so callers pass precision + 1, and a value of 1
// leaves the decimal separator out. The exponent has at least three digits: 12345 at "E2" prints
// "1.23E+004".
void AppendScientific(std::string& out, const Num& n, int maxDigits, char expChar, const NumberCulture& c) {
  size_t di = 0;
  out += di < n.digits.size() ? n.digits[di++] : '0';
  if (maxDigits != 1) out += c.decimalSeparator;
  for (int k = maxDigits - 1; k > 0; --k) out += di < n.digits.size() ? n.digits[di++] : '0';
  AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

// Start of the section to use: 0 first, 1 negative, 2 zero; falls back to the first section
// when the wanted one is missing or empty.
size_t FindSection(std::string_view f, int section) {
  if (section == 0) return 0;
  // Quoted text and escaped characters are skipped, so a semicolon inside them does not end a
  // section.
  size_t src = 0;
  while (true) {
    if (src >= f.size()) return 0;
    char ch = f[src++];
    switch (ch) {
      case '\'':
      case '"':
        while (src < f.size() && f[src++] != ch) {}
        break;
      case '\\':
        if (src < f.size()) ++src;
        break;
      case ';':
        if (--section != 0) break;
        if (src < f.size() && f[src] != ';') return src;
        return 0;
      default:
        break;
    }
  }
}

bool IsPerMille(std::string_view f, size_t at) {  // U+2030 in UTF-8
  return at + 2 < f.size() && static_cast<unsigned char>(f[at]) == 0xE2 &&
         static_cast<unsigned char>(f[at + 1]) == 0x80 && static_cast<unsigned char>(f[at + 2]) == 0xB0;
}

// Works in two passes over one section of the pattern. The first pass counts placeholders and
// finds the point, grouping, scaling and exponent, then rounds the digits to fit; the second
// writes the output. For 1234.5 and "#,##0.00" the first pass finds six placeholders, four of them
// before the point, and the second writes "1,234.50". Num is taken by value because scaling and
// rounding change it.
std::string FormatCustom(Num n, std::string_view f, const NumberCulture& c) {
  // The section is chosen from the value before rounding; a value that later rounds to zero is
  // moved to the zero section below.
  size_t section = FindSection(f, n.digits.empty() ? 2 : n.negative ? 1 : 0);
  int digitCount = 0, decimalPos = -1, firstDigit = INT_MAX, lastDigit = 0, thousandPos = -1,
      thousandCount = 0, scaleAdjust = 0;
  bool scientific = false, thousandSeps = false;
  while (true) {
    digitCount = 0;
    decimalPos = -1;
    firstDigit = INT_MAX;
    lastDigit = 0;
    scientific = false;
    thousandPos = -1;
    thousandSeps = false;
    scaleAdjust = 0;
    size_t src = section;
    while (src < f.size()) {
      char ch = f[src++];
      if (ch == ';') break;
      switch (ch) {
        case '#': ++digitCount; break;
        case '0':
          if (firstDigit == INT_MAX) firstDigit = digitCount;
          ++digitCount;
          lastDigit = digitCount;
          break;
        case '.':
          if (decimalPos < 0) decimalPos = digitCount;
          break;
        case ',':
          // A comma counts only after a digit placeholder and before the point. Repeated commas at
          // the same position are counted together, because directly before the point each of them
          // divides by a thousand; a comma followed by more integer placeholders asks for
          // grouping.
          if (digitCount > 0 && decimalPos < 0) {
            if (thousandPos >= 0) {
              if (thousandPos == digitCount) {
                ++thousandCount;
                break;
              }
              thousandSeps = true;
            }
            thousandPos = digitCount;
            thousandCount = 1;
          }
          break;
        case '%': scaleAdjust += 2; break;
        case '\'':
        case '"':
          while (src < f.size() && f[src++] != ch) {}
          break;
        case '\\':
          if (src < f.size()) ++src;
          break;
        case 'E':
        case 'e':
          if ((src < f.size() && f[src] == '0') ||
              (src + 1 < f.size() && (f[src] == '+' || f[src] == '-') && f[src + 1] == '0')) {
            while (++src < f.size() && f[src] == '0') {}
            scientific = true;
          }
          break;
        default:
          if (IsPerMille(f, src - 1)) {
            scaleAdjust += 3;
            src += 2;
          }
          break;
      }
    }
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
      // Commas that end up right at the decimal point scale instead of group: "0,," on 12345678
      // takes 6 off the scale and prints "12".
      if (thousandPos == decimalPos) scaleAdjust -= thousandCount * 3;
      else thousandSeps = true;
    }
    if (!n.digits.empty()) {
      n.scale += scaleAdjust;
      // Number of significant digits the pattern can show. In scientific form this is the
      // placeholder count; otherwise it is the integer digits plus the placeholders after the
      // point. For 2.5 and "0" it is 1, and rounding then gives 3.
      int pos = scientific ? digitCount : n.scale + digitCount - decimalPos;
      RoundNumber(n, pos);
      // Rounding left nothing, so the zero section applies. The scan has to start again because
      // that section has its own placeholders: -0.4 under "0;(0);zero" prints "zero". The second
      // time round digits is empty, so this cannot loop.
      if (n.digits.empty()) {
        size_t zeroSection = FindSection(f, 2);
        if (zeroSection != section) {
          section = zeroSection;
          continue;
        }
      }
    } else {
      if (!n.floating) n.negative = false;
      n.scale = 0;
    }
    break;
  }

  // From here both are positions relative to the decimal point, positive to the left and negative
  // to the right, marking the outermost '0' placeholders. For "#,##0.00" they become 1 and -2, the
  // span in which zeros are forced.
  firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
  lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
  int digPos, adjust;
  if (scientific) {
    digPos = decimalPos;
    adjust = 0;
  } else {
    // digPos is the position of the next output digit, counting down to 0 at the point. adjust is
    // the mismatch between the value and the pattern: positive when the number has more integer
    // digits than placeholders, negative when it has fewer.
    digPos = std::max(n.scale, decimalPos);
    adjust = n.scale - decimalPos;
  }

  // Digit positions (counted from the decimal point) after which a group separator goes.
  std::vector<int> sepPos;
  if (thousandSeps && !c.groupSeparator.empty()) {
    // Only digits that will be printed count for grouping. For 5, "0,000" forces four digits and
    // prints "0,005", while "#,##0" prints a bare "5" with no separator.
    int totalDigits = digPos + (adjust < 0 ? adjust : 0);
    int numDigits = std::max(firstDigit, totalDigits);
    for (int total = 3; numDigits > total; total += 3) sepPos.push_back(total);
  }
  int sepCtr = static_cast<int>(sepPos.size()) - 1;
  // Must run after a digit is written and before digPos is lowered, since it compares the position
  // of the digit just written. sepPos rises, so it is used from the back.
  auto maybeSeparator = [&](std::string& out) {
    if (thousandSeps && digPos > 1 && sepCtr >= 0 && digPos == sepPos[static_cast<size_t>(sepCtr)] + 1) {
      out += c.groupSeparator;
      --sepCtr;
    }
  };

  std::string out;
  if (n.negative && section == 0 && n.scale != 0) out += '-';
  bool decimalWritten = false;
  size_t di = 0;
  const size_t nd = n.digits.size();
  size_t src = section;
  while (src < f.size()) {
    char ch = f[src++];
    if (ch == ';') break;
    // Surplus integer digits all go out at the first placeholder or point: 1234 under "0" writes
    // 123 here, and the placeholder itself then writes the 4.
    if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
      while (adjust > 0) {
        out += di < nd ? n.digits[di++] : '0';
        maybeSeparator(out);
        --digPos;
        --adjust;
      }
    }
    switch (ch) {
      case '#':
      case '0': {
        char o;
        // The number has no digit this far left. A zero appears only from the leftmost '0'
        // placeholder on, so 5 prints as "005" under "000" and as "5" under "##0".
        if (adjust < 0) {
          ++adjust;
          o = digPos <= firstDigit ? '0' : '\0';
        } else {
          // Once the digits are used up, zeros continue only as far as the last '0' placeholder:
          // 1.5 under "0.0##" stays "1.5".
          o = di < nd ? n.digits[di++] : (digPos > lastDigit ? '0' : '\0');
        }
        if (o != '\0') {
          out += o;
          maybeSeparator(out);
        }
        --digPos;
        break;
      }
      case '.':
        if (digPos != 0 || decimalWritten) break;  // repeated points are not echoed
        // The separator is written only if forced decimals follow or digits remain, so 3 under
        // "0.##" prints "3" without a dangling point.
        if (lastDigit < 0 || (decimalPos < digitCount && di < nd)) {
          out += c.decimalSeparator;
          decimalWritten = true;
        }
        break;
      case '%': out += '%'; break;
      case ',': break;
      case '\'':
      case '"':
        while (src < f.size() && f[src] != ch) out += f[src++];
        if (src < f.size()) ++src;
        break;
      case '\\':
        if (src < f.size()) out += f[src++];
        break;
      case 'E':
      case 'e': {
        bool positiveSign = false;
        int zeros = 0;
        if (scientific) {
          if (src < f.size() && f[src] == '0') {
            ++zeros;
          } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
            positiveSign = true;
          } else if (src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0') {
          } else {
            out += ch;
            break;
          }
          while (++src < f.size() && f[src] == '0') ++zeros;
          zeros = std::min(zeros, 10);
          // The placeholders before the point take that many digits out of the exponent: 12345
          // under "0.00E+00" has scale 5 and one such placeholder, giving "1.23E+04". Clearing
          // scientific afterwards makes a later E in the section plain text.
          AppendExponent(out, n.digits.empty() ? 0 : n.scale - decimalPos, ch, zeros, positiveSign);
          scientific = false;
        } else {
          out += ch;
          if (src < f.size()) {
            if (f[src] == '+' || f[src] == '-') out += f[src++];
            while (src < f.size() && f[src] == '0') out += f[src++];
          }
        }
        break;
      }
      default:
        if (IsPerMille(f, src - 1)) {
          out += "\xE2\x80\xB0";
          src += 2;
        } else {
          out += ch;
        }
        break;
    }
  }
  // Second half of the sign rule: values with scale 0, such as -0.5 or a negative zero, get the
  // minus here, and only if something was printed. Both halves apply to the first section alone; a
  // separate negative section supplies its own sign.
  if (n.negative && section == 0 && n.scale == 0 && !out.empty()) out.insert(0, "-");
  return out;
}

// asFloat is read only when isFloat is set. It is needed beside the widened v because the shortest
// digits depend on the original type.
std::string FormatFloating(double v, bool isFloat, float asFloat, std::string_view format,
                           const NumberCulture& c) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  int precision;
  char spec = ParseSpecifier(format, precision);
  std::string out;
  // Custom patterns see at most 15 significant digits of a double and 7 of a float, which hides
  // binary noise such as the tail of 0.1 + 0.2.
  if (spec == 0) return FormatCustom(Significant(v, isFloat ? 7 : 15), format, c);
  const bool lower = spec >= 'a';
  // Clearing bit 0x20 upper-cases an ASCII letter; the original case survives in lower for the
  // exponent letter.
  switch (spec & ~0x20) {  // upper case
    case 'F':
    case 'N': {
      if (precision < 0) precision = 2;
      Num n = Fixed(v, precision);
      if (n.negative) out += '-';
      AppendFixed(out, n, precision, (spec & ~0x20) == 'N', c);
      return out;
    }
    case 'E': {
      if (precision < 0) precision = 6;
      Num n = Significant(v, precision + 1);
      if (n.negative) out += '-';
      AppendScientific(out, n, precision + 1, lower ? 'e' : 'E', c);
      return out;
    }
    case 'P': {
      if (precision < 0) precision = 2;
      // Rounds with two extra places before the value is multiplied by 100 through scale, so 0.256
      // at "P2" is fixed to four places and prints "25.60 %". A zero keeps scale 0, otherwise it
      // would print extra integer zeros.
      Num n = Fixed(v, precision + 2);
      if (!n.digits.empty()) n.scale += 2;
      if (n.negative) out += '-';
      AppendFixed(out, n, precision, true, c);
      out += " %";
      return out;
    }
    case 'G':
      if (precision > 0) {
        Num n = Significant(v, precision);
        if (n.negative) out += '-';
        AppendGeneral(out, n, precision, lower ? 'e' : 'E', c);
        return out;
      }
      [[fallthrough]];
    default: {  // "R", "G", "G0" and specifiers that do not apply to fractions
      Num n = isFloat ? Shortest(asFloat) : Shortest(v);
      if (n.negative) out += '-';
      // Allows more digits than the shortest form needs, so that large whole values stay in plain
      // notation: a double of 1e16 prints in full, and 1e17 becomes "1E+17".
      int maxDigits = std::max(static_cast<int>(n.digits.size()), isFloat ? 9 : 17);
      AppendGeneral(out, n, maxDigits, lower && ((spec & ~0x20) == 'G' || (spec & ~0x20) == 'R') ? 'e' : 'E', c);
      return out;
    }
  }
}

// Takes sign and magnitude apart so that one routine serves signed and unsigned types of both
// widths. bits is used only by the hexadecimal form.
std::string FormatInteger(bool negative, uint64_t magnitude, int bits, std::string_view format,
                          const NumberCulture& c) {
  int precision;
  char spec = ParseSpecifier(format, precision);
  Num n = FromInteger(negative, magnitude);
  std::string out;
  if (spec == 0) return FormatCustom(n, format, c);
  const bool lower = spec >= 'a';
  switch (spec & ~0x20) {
    case 'D': {
      std::string d = std::to_string(magnitude);
      if (negative && magnitude != 0) out += '-';
      if (precision > static_cast<int>(d.size())) out.append(static_cast<size_t>(precision) - d.size(), '0');
      return out + d;
    }
    case 'X': {
      // Rebuilds the two's complement pattern from the magnitude, then masks it to the type's
      // width. For an int32_t of -1 the 64-bit result is all ones, and the mask leaves "FFFFFFFF".
      uint64_t bitsValue = negative ? (~magnitude + 1) : magnitude;  // two's complement
      if (bits < 64) bitsValue &= (uint64_t{1} << bits) - 1;
      char buf[20];
      auto r = std::to_chars(buf, buf + sizeof buf, bitsValue, 16);
      std::string d(buf, r.ptr);
      if (!lower) std::transform(d.begin(), d.end(), d.begin(), [](char ch) { return ch >= 'a' ? static_cast<char>(ch - 32) : ch; });
      if (precision > static_cast<int>(d.size())) out.append(static_cast<size_t>(precision) - d.size(), '0');
      return out + d;
    }
    case 'F':
    case 'N':
      if (precision < 0) precision = 2;
      if (n.negative) out += '-';
      AppendFixed(out, n, precision, (spec & ~0x20) == 'N', c);
      return out;
    case 'E':
      if (precision < 0) precision = 6;
      // Integers round on their decimal digits with halves away from zero, unlike the floating
      // path, where to_chars has already rounded.
      RoundNumber(n, precision + 1);
      if (n.negative) out += '-';
      AppendScientific(out, n, precision + 1, lower ? 'e' : 'E', c);
      return out;
    case 'P':
      if (precision < 0) precision = 2;
      if (!n.digits.empty()) n.scale += 2;
      if (n.negative) out += '-';
      AppendFixed(out, n, precision, true, c);
      out += " %";
      return out;
    case 'G':
      if (precision > 0) {
        RoundNumber(n, precision);
        if (n.negative) out += '-';
        // Precision also sets the limit for plain notation: 12345 at "G2" is cut to "12" with
        // scale 5 and prints "1.2E+04".
        AppendGeneral(out, n, precision, lower ? 'e' : 'E', c);
        return out;
      }
      [[fallthrough]];
    default:
      if (negative && magnitude != 0) out += '-';
      return out + std::to_string(magnitude);
  }
}

// Negating in unsigned arithmetic covers the most negative value, whose magnitude, 2^63, does not
// fit in int64_t.
uint64_t Magnitude(int64_t v) { return v < 0 ? ~static_cast<uint64_t>(v) + 1 : static_cast<uint64_t>(v); }

}  // namespace

std::string ToText(double value, std::string_view format, const NumberCulture& culture) {
  return FormatFloating(value, false, 0.0f, format, culture);
}
std::string ToText(float value, std::string_view format, const NumberCulture& culture) {
  return FormatFloating(static_cast<double>(value), true, value, format, culture);
}
std::string ToText(int64_t value, std::string_view format, const NumberCulture& culture) {
  return FormatInteger(value < 0, Magnitude(value), 64, format, culture);
}
std::string ToText(uint64_t value, std::string_view format, const NumberCulture& culture) {
  return FormatInteger(false, value, 64, format, culture);
}
std::string ToText(int32_t value, std::string_view format, const NumberCulture& culture) {
  return FormatInteger(value < 0, Magnitude(value), 32, format, culture);
}
std::string ToText(uint32_t value, std::string_view format, const NumberCulture& culture) {
  return FormatInteger(false, value, 32, format, culture);
}

// ---- composite format -----------------------------------------------------------------------

std::string FormatArg::Text(std::string_view format, const NumberCulture& culture) const {
  return std::visit(
      [&](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        // Strings and booleans ignore the format and the culture; only the numeric alternatives go
        // on to ToText.
        if constexpr (std::is_same_v<T, std::string>) return v;
        else if constexpr (std::is_same_v<T, bool>) return v ? "True" : "False";
        else return ToText(v, format, culture);
      },
      value_);
}

// Parses and renders in a single pass, and a malformed pattern or an index beyond args yields
// nullopt with no partial text. For example "{0,6:F2}" with 3.14159 produces "3.14" with two
// blanks in front.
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
      // The limit is tested after each digit, so neither the index nor the width below can
      // overflow.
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
        // Braces cannot be nested or escaped inside a format: an opening one fails, and the first
        // closing one ends the placeholder.
        if (p[i] == '{') return std::nullopt;
        ++i;
      }
      fmt = p.substr(start, i - start);
    }
    if (i >= p.size() || p[i] != '}') return std::nullopt;
    ++i;
    if (index >= args.size()) return std::nullopt;
    std::string text = args[index].Text(fmt, culture);
    // Width is compared with Utf16Length, not the byte count, so text outside ASCII is not padded
    // by its UTF-8 size. Text longer than the width is left whole.
    size_t len = Utf16Length(text);
    size_t pad = static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    if (!leftAlign) out.append(pad, ' ');
    out += text;
    if (leftAlign) out.append(pad, ' ');
  }
  return out;
}

// ---- parsing --------------------------------------------------------------------------------

namespace {

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Checks the grammar by hand first and leaves the conversion to std::from_chars. The sign is
// removed up front because from_chars rejects a plus. Only a '.' is taken as the decimal point,
// with no grouping, whatever the culture. A sign in front of "nan" has no effect.
template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (EqualsAsciiNoCase(s, "infinity") || s == "\xE2\x88\x9E")
    return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  if (EqualsAsciiNoCase(s, "nan")) return std::numeric_limits<F>::quiet_NaN();
  // digits [. digits] [e [sign] digits], at least one mantissa digit
  size_t i = 0, mantissaDigits = 0;
  // Kept only to tell overflow from underflow later, since from_chars reports both with the same
  // error code.
  size_t firstNonZero = SIZE_MAX;  // index of the first non-zero mantissa digit
  int intDigits = 0;
  bool seenPoint = false;
  for (; i < s.size(); ++i) {
    char ch = s[i];
    if (ch >= '0' && ch <= '9') {
      if (ch != '0' && firstNonZero == SIZE_MAX) firstNonZero = mantissaDigits;
      ++mantissaDigits;
      if (!seenPoint) ++intDigits;
    } else if (ch == '.' && !seenPoint) {
      seenPoint = true;
    } else {
      break;
    }
  }
  if (mantissaDigits == 0) return std::nullopt;
  // The exponent is capped at a billion as it is read, so a very long one cannot overflow and
  // still keeps its direction.
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    bool expNegative = false;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) expNegative = s[j++] == '-';
    if (j >= s.size() || s[j] < '0' || s[j] > '9') return std::nullopt;
    for (; j < s.size() && s[j] >= '0' && s[j] <= '9'; ++j)
      exponent = std::min<long long>(exponent * 10 + (s[j] - '0'), 1'000'000'000);
    if (expNegative) exponent = -exponent;
    i = j;
  }
  if (i != s.size()) return std::nullopt;
  F value{};
  auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  // Out-of-range input is accepted and saturates. "1e400" has its first digit at position 1, and 1
  // + 400 is positive, so it becomes infinity; "0.001e-400" gives -2 - 400 and becomes zero.
  if (r.ec == std::errc::result_out_of_range) {
    // Only the extremes are out of range: the first digit's decimal position says which one.
    const long long position = firstNonZero == SIZE_MAX ? LLONG_MIN / 2 : intDigits - static_cast<long long>(firstNonZero);
    value = position + exponent > 0 ? std::numeric_limits<F>::infinity() : F{0};
  } else if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

// Reads the magnitude as uint64_t and then checks it against the range of I, so a value that does
// not fit gives nullopt rather than wrapping. No point, exponent or grouping is accepted.
template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] < '0' || s[0] > '9') return std::nullopt;
  uint64_t magnitude = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), magnitude);
  if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) return std::nullopt;
  if constexpr (std::is_unsigned_v<I>) {
    // "-0" is allowed for unsigned types because its value is zero.
    if (negative && magnitude != 0) return std::nullopt;
    if (magnitude > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(magnitude);
  } else {
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (negative) {
      if (magnitude > maxPositive + 1) return std::nullopt;
      // Subtracting 1 before the negation and again after it reaches the minimum without overflow:
      // a magnitude of 2^63 becomes 2^63 - 1, then its negative, then one less. For "-0" the
      // unsigned wrap turns into -1 and the result is still 0.
      return static_cast<I>(-static_cast<int64_t>(magnitude - 1) - 1);
    }
    if (magnitude > maxPositive) return std::nullopt;
    return static_cast<I>(magnitude);
  }
}

}  // namespace

std::optional<double> ParseDouble(std::string_view text) { return ParseFloating<double>(text); }
std::optional<float> ParseFloat(std::string_view text) { return ParseFloating<float>(text); }
std::optional<int32_t> ParseInt(std::string_view text) { return ParseInteger<int32_t>(text); }
std::optional<int64_t> ParseLong(std::string_view text) { return ParseInteger<int64_t>(text); }
std::optional<uint64_t> ParseULong(std::string_view text) { return ParseInteger<uint64_t>(text); }
// Accepts only the two words, in either case and with blanks around them; "1" and "0" give
// nullopt.
std::optional<bool> ParseBool(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  if (EqualsAsciiNoCase(s, "true")) return true;
  if (EqualsAsciiNoCase(s, "false")) return false;
  return std::nullopt;
}

// ---- dates ----------------------------------------------------------------------------------

namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

void AppendPadded(std::string& out, long long v, int width) {
  std::string d = std::to_string(v < 0 ? -v : v);
  if (v < 0) out += '-';
  if (static_cast<int>(d.size()) < width) out.append(static_cast<size_t>(width) - d.size(), '0');
  out += d;
}

size_t RepeatCount(std::string_view f, size_t at) {
  size_t n = 1;
  while (at + n < f.size() && f[at + n] == f[at]) ++n;
  return n;
}

// The quotes in the returned patterns mark text to copy as it stands. Besides giving the pattern,
// 'r', 'u' and 'U' replace p with its UTC fields when it is local, so the caller must format from
// p after this call and not before.
std::string ExpandStandardDate(std::string_view f, DateTimeParts& p) {
  if (f.empty()) return "MM/dd/yyyy HH:mm:ss";
  if (f.size() != 1) return std::string(f);
  switch (f[0]) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M': return "MMMM dd";
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U':
      if (p.kind == DateTimeParts::Kind::Local) p = ToUtcParts(FromUtcParts(p) - std::chrono::minutes(p.offsetMinutes));
      return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'y':
    case 'Y': return "yyyy MMMM";
    default: return std::string(f);
  }
}

void AppendOffset(std::string& out, int minutes, size_t tokenLen) {
  out += minutes < 0 ? '-' : '+';
  int a = std::abs(minutes);
  if (tokenLen == 1) AppendPadded(out, a / 60, 1);
  else AppendPadded(out, a / 60, 2);
  if (tokenLen >= 3) {
    out += ':';
    AppendPadded(out, a % 60, 2);
  }
}

// One custom token (a run of the same letter) written into out.
void AppendDateToken(std::string& out, const DateTimeParts& p, char ch, size_t len) {
  switch (ch) {
    // Midnight and noon both show as 12 on the 12-hour clock, and hour 13 shows as 1.
    case 'h': AppendPadded(out, p.hour % 12 == 0 ? 12 : p.hour % 12, len >= 2 ? 2 : 1); break;
    case 'H': AppendPadded(out, p.hour, len >= 2 ? 2 : 1); break;
    case 'm': AppendPadded(out, p.minute, len >= 2 ? 2 : 1); break;
    case 's': AppendPadded(out, p.second, len >= 2 ? 2 : 1); break;
    case 'f':
    case 'F': {
      size_t n = std::min<size_t>(len, 7);
      long long frac = p.ticks;
      // One division per digit dropped, so 50000 ticks (5 ms) under "fff" becomes 5 and is padded
      // to "005".
      for (size_t k = n; k < 7; ++k) frac /= 10;
      if (ch == 'f') {
        AppendPadded(out, frac, static_cast<int>(n));
      } else {
        std::string d;
        // Pads first and strips zeros second, so leading zeros survive: 5 ms under "FFF" prints
        // "005" and half a second prints "5".
        AppendPadded(d, frac, static_cast<int>(n));
        while (!d.empty() && d.back() == '0') d.pop_back();
        if (d.empty()) {
          if (!out.empty() && out.back() == '.') out.pop_back();  // no fraction, no point
        } else {
          out += d;
        }
      }
      break;
    }
    case 't': {
      const char* ampm = p.hour < 12 ? "AM" : "PM";
      out += len == 1 ? std::string(1, ampm[0]) : std::string(ampm);
      break;
    }
    case 'd':
      if (len <= 2) AppendPadded(out, p.day, static_cast<int>(len));
      else if (len == 3) out += std::string(kDayNames[p.dayOfWeek]).substr(0, 3);
      else out += kDayNames[p.dayOfWeek];
      break;
    case 'M':
      if (len <= 2) AppendPadded(out, p.month, static_cast<int>(len));
      else if (len == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
      else out += kMonthNames[p.month - 1];
      break;
    case 'y':
      // Up to two letters show the year within its century, so 2005 is "05" under "yy" and "5"
      // under "y"; longer runs only pad the full year.
      if (len <= 2) AppendPadded(out, p.year % 100, static_cast<int>(len));
      else AppendPadded(out, p.year, static_cast<int>(len));
      break;
    case 'z': AppendOffset(out, p.kind == DateTimeParts::Kind::Local ? p.offsetMinutes : 0, len); break;
    case 'K':
      if (p.kind == DateTimeParts::Kind::Utc) out += 'Z';
      else if (p.kind == DateTimeParts::Kind::Local) AppendOffset(out, p.offsetMinutes, 3);
      break;
    case 'g': out += "A.D."; break;
    // Not reached through FormatDate, which sends only letters accepted by IsDateLetter, and each
    // of those has a case above.
    default: out.append(len, ch); break;
  }
}

// Letters outside this set are plain text in a pattern. It must stay in step with the cases in
// AppendDateToken and ParseExactUtc.
bool IsDateLetter(char c) {
  return c == 'h' || c == 'H' || c == 'm' || c == 's' || c == 'f' || c == 'F' || c == 't' || c == 'd' ||
         c == 'M' || c == 'y' || c == 'z' || c == 'K' || c == 'g';
}

}  // namespace

DateTimeParts ToUtcParts(SysTime t) {
  using namespace std::chrono;
  DateTimeParts p;
  auto dp = floor<days>(t);
  year_month_day ymd{dp};
  // What is left after removing the whole day is cut to 100 ns units; finer detail held by the
  // clock is dropped.
  auto tod = floor<Ticks>(t - dp);
  p.year = static_cast<int>(ymd.year());
  p.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  p.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  int64_t ticks = tod.count();
  p.ticks = static_cast<int>(ticks % 10'000'000);
  int64_t secs = ticks / 10'000'000;
  p.hour = static_cast<int>(secs / 3600);
  p.minute = static_cast<int>(secs / 60 % 60);
  p.second = static_cast<int>(secs % 60);
  p.dayOfWeek = static_cast<int>(weekday{dp}.c_encoding());
  p.kind = DateTimeParts::Kind::Utc;
  return p;
}

DateTimeParts ToLocalParts(SysTime t) {
  using namespace std::chrono;
  // Floors to whole seconds so that moments before 1970 with a fraction ask for the second they
  // fall in, not the one after.
  auto secs = floor<seconds>(t);
  std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) return ToUtcParts(t);
  // tm_gmtoff is in seconds east of UTC, including daylight saving in force at that moment, so the
  // offset can differ between two dates in the same zone.
  int offset = static_cast<int>(tm.tm_gmtoff / 60);
  DateTimeParts p = ToUtcParts(t + minutes(offset));
  p.kind = DateTimeParts::Kind::Local;
  p.offsetMinutes = offset;
  return p;
}

SysTime FromUtcParts(const DateTimeParts& p) {
  using namespace std::chrono;
  sys_days d{year{p.year} / month{static_cast<unsigned>(p.month)} / day{static_cast<unsigned>(p.day)}};
  auto t = d + hours{p.hour} + minutes{p.minute} + seconds{p.second} + Ticks{p.ticks};
  // Converts to the clock's own unit. The caller must keep the year within the clock's range, as
  // ParseExactUtc does.
  return time_point_cast<system_clock::duration>(t);
}

std::string FormatDate(const DateTimeParts& parts, std::string_view format) {
  DateTimeParts p = parts;
  const std::string f = ExpandStandardDate(format, p);
  std::string out;
  size_t i = 0;
  while (i < f.size()) {
    char ch = f[i];
    if (IsDateLetter(ch)) {
      size_t len = RepeatCount(f, i);
      AppendDateToken(out, p, ch, len);
      i += len;
      continue;
    }
    switch (ch) {
      case '\'':
      case '"': {
        ++i;
        while (i < f.size() && f[i] != ch) {
          if (f[i] == '\\' && i + 1 < f.size()) ++i;
          out += f[i++];
        }
        if (i < f.size()) ++i;
        break;
      }
      case '%':  // "%d": a single-letter custom token
        // A lone "d" would be expanded as a standard pattern; "%d" is two characters long, escapes
        // that expansion and prints the day without padding.
        if (i + 1 < f.size() && IsDateLetter(f[i + 1])) {
          AppendDateToken(out, p, f[i + 1], 1);
          i += 2;
        } else {
          ++i;
        }
        break;
      case '\\':
        if (i + 1 < f.size()) out += f[i + 1];
        i += 2;
        break;
      default:
        out += ch;  // ':' and '/' are ':' and '/' in the invariant culture
        ++i;
        break;
    }
  }
  return out;
}

namespace {

bool ReadDigits(std::string_view t, size_t& i, size_t minLen, size_t maxLen, int& value) {
  size_t n = 0;
  long long v = 0;
  while (i + n < t.size() && n < maxLen && t[i + n] >= '0' && t[i + n] <= '9') v = v * 10 + (t[i + n++] - '0');
  if (n < minLen) return false;
  i += n;
  value = static_cast<int>(v);
  return true;
}

// Tries the names in table order and ignores ASCII case. On success i moves past the name and
// index is its zero-based place; on failure both stay as they were.
bool ReadName(std::string_view t, size_t& i, const char* const* names, int count, bool abbreviated, int& index) {
  for (int k = 0; k < count; ++k) {
    std::string name = abbreviated ? std::string(names[k]).substr(0, 3) : std::string(names[k]);
    if (t.size() - i >= name.size() && EqualsAsciiNoCase(t.substr(i, name.size()), name)) {
      i += name.size();
      index = k;
      return true;
    }
  }
  return false;
}

// Reads an optional "Z" or "+hh:mm" / "+hhmm" / "+hh" zone.
bool ReadZone(std::string_view t, size_t& i, int& offsetMinutes, bool required) {
  if (i < t.size() && (t[i] == 'Z' || t[i] == 'z')) {
    ++i;
    offsetMinutes = 0;
    return true;
  }
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
    int sign = t[i++] == '-' ? -1 : 1, h = 0, m = 0;
    if (!ReadDigits(t, i, 1, 2, h)) return false;
    if (i < t.size() && t[i] == ':') ++i;
    if (i < t.size() && t[i] >= '0' && t[i] <= '9' && !ReadDigits(t, i, 2, 2, m)) return false;
    // Hours above 14 or minutes above 59 reject the zone, and with it the whole text.
    if (h > 14 || m > 59) return false;
    offsetMinutes = sign * (h * 60 + m);
    return true;
  }
  offsetMinutes = 0;
  return !required;
}

}  // namespace

// Fields missing from the pattern keep the DateTimeParts defaults, so a pattern without a year
// leaves year 1 and fails the range check near the end.
std::optional<SysTime> ParseExactUtc(std::string_view text, std::string_view format) {
  DateTimeParts dummy;
  const std::string f = ExpandStandardDate(format, dummy);
  DateTimeParts p;
  // The value -1 means the token has not been seen; the hour can be settled only after the loop,
  // because AM/PM may stand before or after the digits.
  int offset = 0, hour12 = -1;
  int pm = -1;
  size_t i = 0, k = 0;
  const std::string_view t = text;
  while (k < f.size()) {
    char ch = f[k];
    if (IsDateLetter(ch)) {
      size_t len = RepeatCount(f, k);
      k += len;
      bool ok = true;
      switch (ch) {
        case 'y':
          if (len <= 2) {
            ok = ReadDigits(t, i, len, 2, p.year);
            if (ok) p.year += p.year < 50 ? 2000 : 1900;
          } else {
            ok = ReadDigits(t, i, len, std::max<size_t>(len, 4), p.year);
          }
          break;
        case 'M':
          if (len <= 2) ok = ReadDigits(t, i, len, 2, p.month);
          else {
            int idx = 0;
            ok = ReadName(t, i, kMonthNames, 12, len == 3, idx);
            p.month = idx + 1;
          }
          break;
        case 'd':
          if (len <= 2) ok = ReadDigits(t, i, len, 2, p.day);
          else {
            int idx = 0;
            // The name moves the text index on, but idx is not used for the result: the date comes
            // from the day, month and year fields.
            ok = ReadName(t, i, kDayNames, 7, len == 3, idx);
          }
          break;
        case 'H': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.hour); break;
        case 'h': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, hour12); break;
        case 'm': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.minute); break;
        case 's': ok = ReadDigits(t, i, std::min<size_t>(len, 2), 2, p.second); break;
        case 'f':
        case 'F': {
          size_t n = std::min<size_t>(len, 7);
          size_t start = i;
          int v = 0;
          // Lower-case 'f' demands exactly n digits, while 'F' takes from none up to n.
          ok = ReadDigits(t, i, ch == 'f' ? n : 0, n, v);
          for (size_t d = i - start; d < 7; ++d) v *= 10;
          p.ticks = v;
          break;
        }
        case 't':
          if (i < t.size() && (t[i] == 'A' || t[i] == 'a' || t[i] == 'P' || t[i] == 'p')) {
            pm = (t[i] == 'P' || t[i] == 'p') ? 1 : 0;
            ++i;
            if (len >= 2) {
              ok = i < t.size() && (t[i] == 'M' || t[i] == 'm');
              ++i;
            }
          } else {
            ok = false;
          }
          break;
        case 'z': ok = ReadZone(t, i, offset, true); break;
        case 'K': ok = ReadZone(t, i, offset, false); break;
        // Reached by 'g', which can be written but not read.
        default: ok = false; break;
      }
      if (!ok) return std::nullopt;
      continue;
    }
    if (ch == '\'' || ch == '"') {
      ++k;
      while (k < f.size() && f[k] != ch) {
        if (f[k] == '\\' && k + 1 < f.size()) ++k;
        // Literal text must match character for character, including case.
        if (i >= t.size() || t[i] != f[k]) return std::nullopt;
        ++i;
        ++k;
      }
      ++k;
      continue;
    }
    if (ch == '\\') {
      if (k + 1 >= f.size() || i >= t.size() || t[i] != f[k + 1]) return std::nullopt;
      ++i;
      k += 2;
      continue;
    }
    if (ch == '%') {
      ++k;
      continue;
    }
    if (i >= t.size() || t[i] != ch) return std::nullopt;
    ++i;
    ++k;
  }
  if (i != t.size()) return std::nullopt;
  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    p.hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && p.hour < 12) {
    p.hour += 12;
  }
  using namespace std::chrono;
  // Built before the conversion so that ok() can reject dates such as 30 February.
  year_month_day ymd{year{p.year}, month{static_cast<unsigned>(p.month)}, day{static_cast<unsigned>(p.day)}};
  // Years the nanosecond system clock can hold.
  if (p.year < 1678 || p.year > 2261 || !ymd.ok() || p.hour > 23 || p.minute > 59 || p.second > 59) return std::nullopt;
  return FromUtcParts(p) - minutes(offset);
}

std::optional<SysTime> ParseUtc(std::string_view text) {
  std::string_view s = TrimBlanks(text);
  // "FFFFFFF" may match no digits, but the point before it is a literal that must be present, so
  // forms without a fraction are listed separately.
  static constexpr const char* kForms[] = {
      "yyyy-MM-dd'T'HH:mm:ss.FFFFFFFK", "yyyy-MM-dd'T'HH:mm:ssK", "yyyy-MM-dd'T'HH:mmK",
      "yyyy-MM-dd HH:mm:ss.FFFFFFFK",   "yyyy-MM-dd HH:mm:ssK",   "yyyy-MM-dd HH:mmK",
      "yyyy-MM-ddK",                    "dd.MM.yyyy HH:mm:ss",    "dd.MM.yyyy HH:mm",
      "dd.MM.yyyy",                     "MM/dd/yyyy HH:mm:ss",    "MM/dd/yyyy",
  };
  for (const char* form : kForms)
    if (auto t = ParseExactUtc(s, form)) return t;
  return std::nullopt;
}

int64_t ToTicks(SysTime t) {
  // Floors, so an instant between two ticks goes to the earlier one on both sides of 1970.
  return kUnixEpochTicks + std::chrono::floor<Ticks>(t.time_since_epoch()).count();
}

SysTime FromTicks(int64_t ticks) {
  // The system clock counts nanoseconds, so only about 292 years either side of 1970 fit.
  using Ratio = std::ratio_divide<Ticks::period, SysTime::duration::period>;
  // Guarantees that a tick is a whole number of clock units, so the division by Ratio::num gives a
  // true limit and the conversion below loses nothing.
  static_assert(Ratio::den == 1);
  const int64_t delta = ticks - kUnixEpochTicks;
  constexpr int64_t limit = std::numeric_limits<int64_t>::max() / Ratio::num;
  if (delta > limit) return SysTime::max();
  if (delta < -limit) return SysTime::min();
  return SysTime{std::chrono::duration_cast<SysTime::duration>(Ticks{delta})};
}

}  // namespace tdw::util
