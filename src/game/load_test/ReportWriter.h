#pragma once
// The load-test reports: one file per run in the report folder, opened for appending (rows of
// earlier runs stay), UTF-8 with a byte-order mark at the start of a new file, one
// "key,value" row per line, flushed after every row. Values are written in the invariant
// form ("True"/"False", a point as decimal separator) and every comma in a value becomes a
// semicolon, so the value part of a row never holds a comma.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "util/NumberFormat.h"

namespace tdw {

// A value of a report row as its text.
struct ReportValue {
  std::string text;
  ReportValue() = default;  // no value: the empty text
  ReportValue(std::nullopt_t) {}  // NOLINT
  ReportValue(bool v) : text(util::ToText(v)) {}  // NOLINT
  ReportValue(const char* v) : text(v ? v : "") {}  // NOLINT
  ReportValue(std::string_view v) : text(v) {}  // NOLINT
  ReportValue(const std::string& v) : text(v) {}  // NOLINT
  template <class N>
    requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool> && !std::is_same_v<N, char>)
  ReportValue(N v) : text(util::ToText(v)) {}  // NOLINT
  template <class V>
  ReportValue(const std::optional<V>& v) : text(v ? ReportValue(*v).text : std::string()) {}  // NOLINT
};

class ReportWriter {
 public:
  ReportWriter() = default;
  enum class Mode { Append, Replace };
  // Opens `path` for appending (or anew, Replace); a new or empty file starts with the
  // byte-order mark.
  explicit ReportWriter(const std::filesystem::path& path, Mode mode = Mode::Append);
  bool ok() const { return file_ != nullptr; }
  const std::filesystem::path& path() const { return path_; }
  // One row: the key as it is, a comma, the value with its commas turned into semicolons.
  void Row(std::string_view key, const ReportValue& value);
  // A line as it is (the statistics file's header and lines).
  void Line(std::string_view text);

  static std::string RowText(std::string_view key, std::string_view value);
  static constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

 private:
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::filesystem::path path_;
  std::unique_ptr<std::FILE, Closer> file_;
};

}  // namespace tdw
