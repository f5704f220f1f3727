#include "util/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "util/Text.h"

namespace tdw::util {

// ---- cultures -------------------------------------------------------------------------------

const NumberCulture& NumberCulture::Invariant() {
  static const NumberCulture c{".", ","};
  return c;
}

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
  std::string digits;
  int scale = 0;
  bool negative = false;
  bool floating = false;  // floating values keep the sign of a zero
};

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
  if (i < s.size()) std::from_chars(s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
  size_t lead = n.digits.find_first_not_of('0');
  if (lead == std::string::npos) { n.digits.clear(); n.scale = 0; return n; }
  n.digits.erase(0, lead);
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
  std::string buf(static_cast<size_t>(decimals) + 340, '\0');
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  Num n = FromFixed(std::string_view(buf.data(), static_cast<size_t>(r.ptr - buf.data())));
  n.negative = std::signbit(v);
  n.floating = true;
  return n;
}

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
  int size = static_cast<int>(n.digits.size());
  int i = 0;
  while (i < pos && i < size) ++i;
  if (i == pos && i < size && n.digits[static_cast<size_t>(i)] >= '5') {
    while (i > 0 && n.digits[static_cast<size_t>(i - 1)] == '9') --i;
    if (i > 0) {
      ++n.digits[static_cast<size_t>(i - 1)];
    } else {
      ++n.scale;
      n.digits.assign(1, '1');
      i = 1;
    }
  } else {
    while (i > 0 && n.digits[static_cast<size_t>(i - 1)] == '0') --i;
  }
  if (i == 0) {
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

void AppendGrouped(std::string& out, const std::string& intPart, const std::string& sep) {
  const size_t n = intPart.size();
  for (size_t i = 0; i < n; ++i) {
    out += intPart[i];
    size_t left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += sep;
  }
}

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

// ---- custom patterns --------------------------------------------------------------------------
// A custom pattern is read twice: once to learn what its section asks for (placeholders,
// point, grouping, scaling, exponent), which fixes how the value is rounded, and once to
// write the digits into it.

// What one section of a custom pattern asks for.
struct SectionLayout {
  int digitCount = 0;       // '0' and '#' placeholders
  int decimalPos = -1;      // placeholders before the point
  int firstDigit = INT_MAX; // placeholders before the first '0'
  int lastDigit = 0;        // placeholders up to and including the last '0'
  int thousandPos = -1;     // placeholders before the last run of ','
  int thousandCount = 0;    // ',' in that run
  int scaleAdjust = 0;      // powers of ten: '%' and '‰' multiply, ',' before the point divides
  bool scientific = false;  // an exponent placeholder ("E0", "e+00")
  bool thousandSeps = false;
};

SectionLayout ScanSection(std::string_view f, size_t section) {
  SectionLayout s;
  size_t src = section;
  while (src < f.size()) {
    char ch = f[src++];
    if (ch == ';') break;
    switch (ch) {
      case '#': ++s.digitCount; break;
      case '0':
        if (s.firstDigit == INT_MAX) s.firstDigit = s.digitCount;
        ++s.digitCount;
        s.lastDigit = s.digitCount;
        break;
      case '.':
        if (s.decimalPos < 0) s.decimalPos = s.digitCount;
        break;
      case ',':
        if (s.digitCount > 0 && s.decimalPos < 0) {
          if (s.thousandPos >= 0) {
            if (s.thousandPos == s.digitCount) {
              ++s.thousandCount;
              break;
            }
            s.thousandSeps = true;
          }
          s.thousandPos = s.digitCount;
          s.thousandCount = 1;
        }
        break;
      case '%': s.scaleAdjust += 2; break;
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
          s.scientific = true;
        }
        break;
      default:
        if (IsPerMille(f, src - 1)) {
          s.scaleAdjust += 3;
          src += 2;
        }
        break;
    }
  }
  if (s.decimalPos < 0) s.decimalPos = s.digitCount;
  if (s.thousandPos >= 0) {
    // Commas right before the point divide by a thousand each; anywhere else they group.
    if (s.thousandPos == s.decimalPos) s.scaleAdjust -= s.thousandCount * 3;
    else s.thousandSeps = true;
  }
  return s;
}

struct ChosenSection {
  size_t start = 0;
  SectionLayout layout;
};

// Scales and rounds the value as its section asks. A value that rounds to nothing is written
// with the zero section instead, when the pattern has one.
ChosenSection RoundForSection(Num& n, std::string_view f) {
  ChosenSection chosen{FindSection(f, n.digits.empty() ? 2 : n.negative ? 1 : 0), {}};
  while (true) {
    chosen.layout = ScanSection(f, chosen.start);
    const SectionLayout& s = chosen.layout;
    if (n.digits.empty()) {
      if (!n.floating) n.negative = false;
      n.scale = 0;
      return chosen;
    }
    n.scale += s.scaleAdjust;
    RoundNumber(n, s.scientific ? s.digitCount : n.scale + s.digitCount - s.decimalPos);
    if (n.digits.empty()) {
      size_t zeroSection = FindSection(f, 2);
      if (zeroSection != chosen.start) {
        chosen.start = zeroSection;
        continue;
      }
    }
    return chosen;
  }
}

// Writes a rounded value into its section, left to right. Positions count placeholders from
// the point: digPos is the position of the next placeholder, adjust how many integer digits
// the value has beyond (positive) or short of (negative) the placeholders.
class SectionWriter {
 public:
  SectionWriter(const Num& n, const SectionLayout& s, const NumberCulture& c) : n_(n), s_(s), c_(c) {
    firstDigit_ = s.firstDigit < s.decimalPos ? s.decimalPos - s.firstDigit : 0;
    lastDigit_ = s.lastDigit > s.decimalPos ? s.decimalPos - s.lastDigit : 0;
    if (s.scientific) {
      digPos_ = s.decimalPos;
      adjust_ = 0;
    } else {
      digPos_ = std::max(n.scale, s.decimalPos);
      adjust_ = n.scale - s.decimalPos;
    }
    exponentPending_ = s.scientific;
    PlanGroupSeparators();
  }

  std::string Write(std::string_view f, size_t section) {
    if (n_.negative && section == 0 && n_.scale != 0) out_ += '-';
    size_t src = section;
    while (src < f.size()) {
      char ch = f[src++];
      if (ch == ';') break;
      if (adjust_ > 0 && (ch == '#' || ch == '0' || ch == '.')) WriteExtraIntegerDigits();
      switch (ch) {
        case '#':
        case '0': WritePlaceholder(); break;
        case '.': WritePoint(); break;
        case '%': out_ += '%'; break;
        case ',': break;
        case '\'':
        case '"':
          while (src < f.size() && f[src] != ch) out_ += f[src++];
          if (src < f.size()) ++src;
          break;
        case '\\':
          if (src < f.size()) out_ += f[src++];
          break;
        case 'E':
        case 'e': WriteExponent(f, src, ch); break;
        default:
          if (IsPerMille(f, src - 1)) {
            out_ += "\xE2\x80\xB0";
            src += 2;
          } else {
            out_ += ch;
          }
          break;
      }
    }
    if (n_.negative && section == 0 && n_.scale == 0 && !out_.empty()) out_.insert(0, "-");
    return std::move(out_);
  }

 private:
  // Digit positions (counted from the point) after which a group separator goes.
  void PlanGroupSeparators() {
    if (s_.thousandSeps && !c_.groupSeparator.empty()) {
      int totalDigits = digPos_ + (adjust_ < 0 ? adjust_ : 0);
      int numDigits = std::max(firstDigit_, totalDigits);
      for (int total = 3; numDigits > total; total += 3) sepPos_.push_back(total);
    }
    sepCtr_ = static_cast<int>(sepPos_.size()) - 1;
  }
  void MaybeSeparator() {
    if (s_.thousandSeps && digPos_ > 1 && sepCtr_ >= 0 && digPos_ == sepPos_[static_cast<size_t>(sepCtr_)] + 1) {
      out_ += c_.groupSeparator;
      --sepCtr_;
    }
  }
  char NextDigitOr(char none) { return di_ < n_.digits.size() ? n_.digits[di_++] : none; }
  // Integer digits the placeholders have no room for go before the first of them.
  void WriteExtraIntegerDigits() {
    while (adjust_ > 0) {
      out_ += NextDigitOr('0');
      MaybeSeparator();
      --digPos_;
      --adjust_;
    }
  }
  void WritePlaceholder() {
    char o;
    if (adjust_ < 0) {
      ++adjust_;
      o = digPos_ <= firstDigit_ ? '0' : '\0';
    } else {
      o = NextDigitOr(digPos_ > lastDigit_ ? '0' : '\0');
    }
    if (o != '\0') {
      out_ += o;
      MaybeSeparator();
    }
    --digPos_;
  }
  void WritePoint() {
    if (digPos_ != 0 || pointWritten_) return;  // repeated points are not echoed
    if (lastDigit_ < 0 || (s_.decimalPos < s_.digitCount && di_ < n_.digits.size())) {
      out_ += c_.decimalSeparator;
      pointWritten_ = true;
    }
  }
  // The first exponent placeholder takes the exponent; a later one, or an "E" without
  // digits after it, is copied as it stands.
  void WriteExponent(std::string_view f, size_t& src, char ch) {
    if (!exponentPending_) {
      out_ += ch;
      if (src < f.size()) {
        if (f[src] == '+' || f[src] == '-') out_ += f[src++];
        while (src < f.size() && f[src] == '0') out_ += f[src++];
      }
      return;
    }
    bool positiveSign = false;
    int zeros = 0;
    if (src < f.size() && f[src] == '0') {
      ++zeros;
    } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
      positiveSign = true;
    } else if (!(src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0')) {
      out_ += ch;
      return;
    }
    while (++src < f.size() && f[src] == '0') ++zeros;
    zeros = std::min(zeros, 10);
    AppendExponent(out_, n_.digits.empty() ? 0 : n_.scale - s_.decimalPos, ch, zeros, positiveSign);
    exponentPending_ = false;
  }

  const Num& n_;
  const SectionLayout& s_;
  const NumberCulture& c_;
  int firstDigit_ = 0, lastDigit_ = 0, digPos_ = 0, adjust_ = 0;
  std::vector<int> sepPos_;
  int sepCtr_ = -1;
  bool exponentPending_ = false;
  bool pointWritten_ = false;
  size_t di_ = 0;
  std::string out_;
};

std::string FormatCustom(Num n, std::string_view f, const NumberCulture& c) {
  ChosenSection chosen = RoundForSection(n, f);
  return SectionWriter(n, chosen.layout, c).Write(f, chosen.start);
}

std::string FormatFloating(double v, bool isFloat, float asFloat, std::string_view format,
                           const NumberCulture& c) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  int precision;
  char spec = ParseSpecifier(format, precision);
  std::string out;
  if (spec == 0) return FormatCustom(Significant(v, isFloat ? 7 : 15), format, c);
  const bool lower = spec >= 'a';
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
      int maxDigits = std::max(static_cast<int>(n.digits.size()), isFloat ? 9 : 17);
      AppendGeneral(out, n, maxDigits, lower && ((spec & ~0x20) == 'G' || (spec & ~0x20) == 'R') ? 'e' : 'E', c);
      return out;
    }
  }
}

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
        AppendGeneral(out, n, precision, lower ? 'e' : 'E', c);
        return out;
      }
      [[fallthrough]];
    default:
      if (negative && magnitude != 0) out += '-';
      return out + std::to_string(magnitude);
  }
}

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

// ---- text to numbers ------------------------------------------------------------------------

namespace {

template <class F>
std::optional<F> ParseFloating(std::string_view text) {
  std::string_view s = TrimAsciiBlanks(text);
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (EqualsAsciiIgnoreCase(s, "infinity") || s == "\xE2\x88\x9E")
    return negative ? -std::numeric_limits<F>::infinity() : std::numeric_limits<F>::infinity();
  if (EqualsAsciiIgnoreCase(s, "nan")) return std::numeric_limits<F>::quiet_NaN();
  // digits [. digits] [e [sign] digits], at least one mantissa digit
  size_t i = 0, mantissaDigits = 0;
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
  if (r.ec == std::errc::result_out_of_range) {
    // Only the extremes are out of range: the first digit's decimal position says which one.
    const long long position = firstNonZero == SIZE_MAX ? LLONG_MIN / 2 : intDigits - static_cast<long long>(firstNonZero);
    value = position + exponent > 0 ? std::numeric_limits<F>::infinity() : F{0};
  } else if (r.ec != std::errc{} || r.ptr != s.data() + s.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
  std::string_view s = TrimAsciiBlanks(text);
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
    if (negative && magnitude != 0) return std::nullopt;
    if (magnitude > std::numeric_limits<I>::max()) return std::nullopt;
    return static_cast<I>(magnitude);
  } else {
    const uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<I>::max());
    if (negative) {
      if (magnitude > maxPositive + 1) return std::nullopt;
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
std::optional<bool> ParseBool(std::string_view text) {
  std::string_view s = TrimAsciiBlanks(text);
  if (EqualsAsciiIgnoreCase(s, "true")) return true;
  if (EqualsAsciiIgnoreCase(s, "false")) return false;
  return std::nullopt;
}

}  // namespace tdw::util
