/*
 * Builds timeline lines as text and writes them to a file, then records how the encoding ended.
 * The line builders are static and need no open file. Each starts from Head, which leaves the JSON
 * object open, and adds its own fields and the closing brace.
 */
#include "game/panels/bot/DemoTimeline.h"

#include <cmath>
#include <deque>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace tdw {

namespace {

// A JSON string through the library: only what JSON must escape is escaped, other characters
// stay UTF-8; bytes that are not UTF-8 become the replacement character.
void AppendString(std::string& out, std::string_view text) {
  // The -1 keeps the result on one line, and a line break inside a text is escaped, so one record
  // never spans two lines. The quotes are part of the dump.
  out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Head(double t, std::string_view type) {
  std::string s = fmt::format("{{\"t\":{:.3f},\"type\":", t);
  AppendString(s, type);
  return s;
}

// Numbers in the shortest form that reads back the same, as JSON wants them (no NaN there).
std::string Number(double v) { return std::isfinite(v) ? fmt::format("{}", v) : std::string("0"); }

}  // namespace

// MarkLine(1.5, "click") gives {"t":1.500,"type":"click"}.
std::string DemoTimeline::MarkLine(double t, std::string_view type) { return Head(t, type) + "}"; }

std::string DemoTimeline::MetaLine(double t, int w, int h) {
  return Head(t, "meta") + fmt::format(",\"w\":{},\"h\":{}}}", w, h);
}

std::string DemoTimeline::CaptionLine(double t, double dur, std::string_view text) {
  std::string s = Head(t, "caption") + ",\"dur\":" + Number(dur) + ",\"text\":";
  AppendString(s, text);
  return s + "}";
}

std::string DemoTimeline::FocusLine(double t, double dur, double zoom, int x, int y, int w, int h) {
  return Head(t, "focus") +
         fmt::format(",\"dur\":{},\"zoom\":{},\"x\":{},\"y\":{},\"w\":{},\"h\":{}}}", Number(dur), Number(zoom), x, y, w, h);
}

bool DemoTimeline::Open(const std::filesystem::path& path) {
  // A stream that is already open would refuse a second open, so reopening has to close the old
  // file first.
  Close();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Binary mode keeps each line end a single line feed on Windows too.
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) engine::Log::Warning("[DemoTimeline] Zaman çizelgesi açılamadı: {}", path.string());
  return out_.is_open();
}

void DemoTimeline::Close() {
  if (out_.is_open()) out_.close();
}

void DemoTimeline::Write(std::string_view line) {
  if (!out_.is_open()) return;
  out_ << line << '\n';
  // Flushing each line hands it to the system at once, so earlier marks are not lost in the
  // stream's buffer if the program dies.
  out_.flush();
}

namespace DemoDone {
std::string Frames(int64_t n) { return fmt::format("ok frames={}", n); }
std::string ClashFrames(int64_t n, bool sword) { return fmt::format("ok frames={} sword={}", n, sword ? "True" : "False"); }
std::string ModeFrames(int64_t n) { return fmt::format("ok-mode frames={}", n); }
}  // namespace DemoDone

bool WriteRecordingCompletion(const std::filesystem::path& outDir, const std::filesystem::path& video,
                              std::optional<int> encoderStatus, std::string_view doneText) {
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  const bool videoThere = std::filesystem::is_regular_file(video, ec) && std::filesystem::file_size(video, ec) > 0;
  // An empty status never equals 0, so an encoder that did not finish lands in the failure branch.
  // An empty video file counts as no video.
  if (encoderStatus == 0 && videoThere) {
    std::ofstream out(outDir / "done.txt", std::ios::binary | std::ios::trunc);
    out << doneText;
    return static_cast<bool>(out);
  }
  // The cause goes on the first line, which is also the only part the warning below repeats.
  std::string text = !encoderStatus ? std::string("encoder did not finish")
                     : *encoderStatus != 0 ? fmt::format("encoder status={}", *encoderStatus)
                                           : std::string("encoder status=0, no video");
  text += '\n';
  // The encoder's last words, where it left any.
  std::ifstream log(outDir / "encoder.log", std::ios::binary);
  std::deque<std::string> tail;
  for (std::string line; std::getline(log, line);) {
    tail.push_back(std::move(line));
    // Only the last 20 lines are held, however long the log is. A missing log simply adds none.
    if (tail.size() > 20) tail.pop_front();
  }
  for (const auto& l : tail) text += l + '\n';
  std::ofstream out(outDir / "failed.txt", std::ios::binary | std::ios::trunc);
  out << text;
  engine::Log::Warning("[FrameRecorder] Kayıt tamamlanamadı: {}", text.substr(0, text.find('\n')));
  return false;
}

}  // namespace tdw
