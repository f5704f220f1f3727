/*
 * Compiles a pattern once into a shared, constant Impl and runs each search through a Matcher made
 * for that call, which holds ICU's changing match state. Matches leave the Matcher as copied
 * strings and byte offsets, so they do not depend on it or on the text afterwards. IsMatch rests
 * on Search and both replace methods rest on FindAll, so they share one time limit and one
 * treatment of engine errors: the search ends as if nothing more matched.
 */
#include "util/Regex.h"

#include <unicode/regex.h>
#include <unicode/utext.h>

namespace tdw::util {

struct Regex::Impl {
  std::unique_ptr<icu::RegexPattern> pattern;
  // Kept for the time limit, which is set on each matcher; the other options are already compiled
  // into the pattern as flags.
  Options options;
};

namespace {

struct UTextClose {
  void operator()(UText* t) const { utext_close(t); }
};

// A matcher over UTF-8 text; native indexes of a UTF-8 UText are byte offsets.
class Matcher {
 public:
  // Neither the pattern nor the text is copied, so both must outlive the matcher. When setup fails
  // matcher_ stays null, and Find and Next then report no match.
  Matcher(const icu::RegexPattern& pattern, const Regex::Options& options, std::string_view text) : text_(text) {
    UErrorCode status = U_ZERO_ERROR;
    ut_.reset(utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status));
    if (U_FAILURE(status)) return;
    matcher_.reset(pattern.matcher(status));
    if (U_FAILURE(status) || !matcher_) {
      matcher_.reset();
      return;
    }
    matcher_->reset(ut_.get());
    if (options.timeLimit > 0) matcher_->setTimeLimit(options.timeLimit, status);
  }

  std::optional<Regex::Match> Find(size_t start) {
    // A start equal to the text's size is allowed, since a pattern can match the empty text at the
    // end.
    if (!matcher_ || start > text_.size()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher_->find(static_cast<int64_t>(start), status) || U_FAILURE(status)) return std::nullopt;
    return Current();
  }

  // Goes on from the end of the previous match. ICU itself steps past an empty match, so a loop
  // over Next comes to an end.
  std::optional<Regex::Match> Next() {
    if (!matcher_) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    if (!matcher_->find(status) || U_FAILURE(status)) return std::nullopt;  // a time-out ends the search too
    return Current();
  }

 private:
  std::optional<Regex::Match> Current() {
    UErrorCode status = U_ZERO_ERROR;
    Regex::Match m;
    const int32_t count = matcher_->groupCount();
    for (int32_t g = 0; g <= count; ++g) {
      int64_t b = matcher_->start64(g, status), e = matcher_->end64(g, status);
      if (U_FAILURE(status)) return std::nullopt;
      // ICU reports -1 for a group that took no part; nullopt keeps that apart from a group that
      // matched empty text.
      if (b < 0) {
        m.groups.emplace_back(std::nullopt);
      } else {
        m.groups.emplace_back(std::string(text_.substr(static_cast<size_t>(b), static_cast<size_t>(e - b))));
        if (g == 0) {
          m.position = static_cast<size_t>(b);
          m.length = static_cast<size_t>(e - b);
        }
      }
    }
    return m;
  }

  std::string_view text_;
  // Declared before matcher_ so that it is destroyed after it: the matcher goes first, then the
  // text it reads is closed.
  std::unique_ptr<UText, UTextClose> ut_;
  std::unique_ptr<icu::RegexMatcher> matcher_;
};

}  // namespace

// An index past the last group gives the static empty value, so the reference is valid for any i.
// Otherwise it points into groups and lives no longer than the match.
const std::optional<std::string>& Regex::Match::Group(size_t i) const {
  static const std::optional<std::string> kNone;
  return i < groups.size() ? groups[i] : kNone;
}

std::optional<Regex> Regex::Compile(std::string_view pattern, Options options, std::string* error) {
  uint32_t flags = 0;
  if (options.dotAll) flags |= UREGEX_DOTALL;
  if (options.ignoreCase) flags |= UREGEX_CASE_INSENSITIVE;
  if (options.multiline) flags |= UREGEX_MULTILINE;
  UErrorCode status = U_ZERO_ERROR;
  UParseError pe{};
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size())));
  std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(source, flags, pe, status));
  if (U_FAILURE(status) || !compiled) {
    if (error) *error = std::string(u_errorName(status)) + " at offset " + std::to_string(pe.offset);
    return std::nullopt;
  }
  Regex r;
  auto impl = std::make_shared<Impl>();
  impl->pattern = std::move(compiled);
  impl->options = options;
  r.impl_ = std::move(impl);
  return r;
}

bool Regex::IsMatch(std::string_view text) const { return Search(text).has_value(); }

std::optional<Regex::Match> Regex::Search(std::string_view text, size_t start) const {
  Matcher m(*impl_->pattern, impl_->options, text);
  return m.Find(start);
}

// A time-out part way through keeps the matches found so far, so a short list does not prove that
// the rest of the text has none.
std::vector<Regex::Match> Regex::FindAll(std::string_view text) const {
  std::vector<Match> out;
  Matcher m(*impl_->pattern, impl_->options, text);
  while (auto match = m.Next()) out.push_back(std::move(*match));
  return out;
}

// Matches come in text order without overlap, so the result is the gaps between them with the
// callback's texts in place of the matches. All matches are collected before the first callback
// runs.
std::string Regex::Replace(std::string_view text, const std::function<std::string(const Match&)>& with) const {
  std::string out;
  size_t last = 0;
  for (const Match& m : FindAll(text)) {
    out += text.substr(last, m.position - last);
    out += with(m);
    last = m.position + m.length;
  }
  out += text.substr(last);
  return out;
}

std::string Regex::ReplaceAll(std::string_view text, std::string_view replacement) const {
  return Replace(text, [&](const Match& m) {
    std::string out;
    for (size_t i = 0; i < replacement.size(); ++i) {
      char c = replacement[i];
      // A '$' that ends the replacement, or that starts none of the forms below, is copied as it
      // stands.
      if (c != '$' || i + 1 >= replacement.size()) {
        out += c;
        continue;
      }
      char d = replacement[i + 1];
      if (d == '$') {
        out += '$';
        ++i;
      } else if (d >= '0' && d <= '9') {
        size_t j = i + 1, n = 0;
        // Takes digits only while the number still names a group. With groups 0 to 2, "$12"
        // inserts group 1 and leaves the "2" as text; with 13 or more entries it inserts group 12.
        while (j < replacement.size() && replacement[j] >= '0' && replacement[j] <= '9' && n * 10 + static_cast<size_t>(replacement[j] - '0') < m.groups.size())
          n = n * 10 + static_cast<size_t>(replacement[j++] - '0');
        if (j == i + 1) {  // the first digit already names no group
          out += c;
          continue;
        }
        // A group that took no part inserts nothing.
        if (const auto& g = m.Group(n)) out += *g;
        i = j - 1;
      } else if (d == '{') {
        size_t close = replacement.find('}', i + 2);
        // An unclosed brace or an unknown name gives -1: the '$' is copied here and the loop then
        // copies the brace and the name as plain text.
        int g = close == std::string_view::npos ? -1 : GroupNumber(replacement.substr(i + 2, close - i - 2));
        if (g < 0) {
          out += c;
          continue;
        }
        if (const auto& v = m.Group(static_cast<size_t>(g))) out += *v;
        i = close;
      } else {
        out += c;
      }
    }
    return out;
  });
}

int Regex::GroupNumber(std::string_view name) const {
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = impl_->pattern->groupNumberFromName(name.data(), static_cast<int32_t>(name.size()), status);
  return U_FAILURE(status) ? -1 : n;
}

size_t Regex::GroupCount() const {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> m(impl_->pattern->matcher(status));
  // Group 0 is not counted, so "a(b)(c)" gives 2. An engine error gives 0.
  return U_FAILURE(status) || !m ? 0 : static_cast<size_t>(m->groupCount());
}

// Works byte by byte: the characters it escapes are ASCII, and the bytes of longer UTF-8
// characters are all 0x80 or above, so those pass through unchanged.
std::string EscapeRegex(std::string_view literal) {
  std::string out;
  out.reserve(literal.size() * 2);
  for (char c : literal) {
    switch (c) {
      case '\\': case '*': case '+': case '?': case '|': case '{': case '}': case '[': case ']':
      case '(': case ')': case '^': case '$': case '.': case '#': case '-': case '&': case '~':
      case ' ':
        out += '\\';
        out += c;
        break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\f': out += "\\f"; break;
      default: out += c; break;
    }
  }
  return out;
}

}  // namespace tdw::util
