#pragma once
// The outputs a director writes beside its film: the timeline of marks ("timeline.jsonl", one
// JSON object a line, flushed after each) and the completion file ("done.txt", or
// "failed.txt" when the encoder did not finish the video).
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

namespace tdw {

class DemoTimeline {
 public:
  // Lines without line end. "t" has exactly three decimals; "dur" and "zoom" the shortest
  // form (4, 5.5, 3.2); texts are JSON strings written as UTF-8.
  static std::string MarkLine(double t, std::string_view type);
  static std::string MetaLine(double t, int w, int h);
  static std::string CaptionLine(double t, double dur, std::string_view text);
  static std::string FocusLine(double t, double dur, double zoom, int x, int y, int w, int h);

  // Creates the file new (UTF-8 without byte-order mark); false when it cannot be written.
  bool Open(const std::filesystem::path& path);
  bool isOpen() const { return out_.is_open(); }
  void Close();
  // Writes the line and a line feed and flushes; nothing while closed.
  void Write(std::string_view line);
  void Mark(double t, std::string_view type) { Write(MarkLine(t, type)); }
  void Meta(double t, int w, int h) { Write(MetaLine(t, w, h)); }
  void Caption(double t, double dur, std::string_view text) { Write(CaptionLine(t, dur, text)); }
  void Focus(double t, double dur, double zoom, int x, int y, int w, int h) {
    Write(FocusLine(t, dur, zoom, x, y, w, h));
  }

 private:
  std::ofstream out_;
};

// The texts of "done.txt" (n: the frames written).
namespace DemoDone {
inline constexpr std::string_view DumpOk = "dump ok";
std::string Frames(int64_t n);                 // showcase, trophy demo
std::string ClashFrames(int64_t n, bool sword);  // clash demo
std::string ModeFrames(int64_t n);             // island war
}  // namespace DemoDone

// Ends a recording's outputs in `outDir`: "done.txt" holding `doneText` (without line end)
// when the encoder ended with status 0 and `video` exists; otherwise "failed.txt" with the
// status and the last lines of "encoder.log". True when "done.txt" was written.
bool WriteRecordingCompletion(const std::filesystem::path& outDir, const std::filesystem::path& video,
                              std::optional<int> encoderStatus, std::string_view doneText);

}  // namespace tdw
