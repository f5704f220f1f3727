/*
 * Writes report lines through a C file handle and flushes after each one, so the rows written so
 * far have left the process's buffer if it ends abruptly.
 */
#include "game/load_test/ReportWriter.h"

#include <system_error>

#include "engine/Log.h"

namespace tdw {

ReportWriter::ReportWriter(const std::filesystem::path& path, Mode mode) : path_(path) {
  std::error_code ec;
  // An existing but empty file counts as new, so it still gets its mark ahead of the first row.
  const bool fresh = mode == Mode::Replace || !std::filesystem::exists(path, ec) ||
                     std::filesystem::file_size(path, ec) == 0;
  file_.reset(std::fopen(path.string().c_str(), mode == Mode::Replace ? "wb" : "ab"));
  if (!file_) {
    engine::Log::Warning("[LoadTest] rapor dosyası açılamadı: {}", path.string());
    return;
  }
  if (fresh) {
    std::fwrite(ByteOrderMark.data(), 1, ByteOrderMark.size(), file_.get());
    std::fflush(file_.get());
  }
}

std::string ReportWriter::RowText(std::string_view key, std::string_view value) {
  std::string row(key);
  row += ',';
  for (char c : value) row += c == ',' ? ';' : c;
  return row;
}

void ReportWriter::Row(std::string_view key, const ReportValue& value) { Line(RowText(key, value.text)); }

void ReportWriter::Line(std::string_view text) {
  // The constructor has already warned about a file it could not open; its rows are dropped here.
  if (!file_) return;
  std::fwrite(text.data(), 1, text.size(), file_.get());
  std::fputc('\n', file_.get());
  std::fflush(file_.get());
}

}  // namespace tdw
