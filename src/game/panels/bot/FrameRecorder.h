#pragma once
// Films what a bot client draws: at 30 frames a second of real time it copies the finished
// screen and a writer thread pipes the raw RGBA frames to an external video encoder. A
// director adds it to its own object when filming starts, calls Begin, stamps its marks with
// Seconds, and at the end starts End, waits for it and reads FramesWritten and ExitStatus.
//
// The capture runs after the frame is drawn (the same moment a screenshot of the frame is
// taken). On the offscreen software renderer the frame is copied from its surface then and
// its completion is delivered on the next frame; a window's renderer reads back with SDL's
// read of the render target, which waits for the device. The pipe is written only by the
// writer thread, so the main thread never waits for the encoder.
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/Component.h"
#include "engine/Process.h"
#include "engine/Routine.h"
#include "game/panels/bot/TrophyDemoDirector.h"

namespace tdw {

// The encoder's arguments (the executable apart) for frames of w x h at `fps` into `path`.
// codec "x264" puts the software H.264 encoder in the hardware encoder's place; anything else
// is the hardware encoder. The path is one argument, whatever it holds.
std::vector<std::string> EncoderArguments(int w, int h, int fps, const std::string& path, std::string_view codec);

class TrophyDemoDirector::FrameRecorder : public engine::Component {
 public:
  static constexpr int Fps = 30;
  static constexpr size_t MaxQueued = 90;

  // Where frames come from: fills `out` (w x h x 4 bytes, RGBA, top row first) with the
  // finished frame scaled to w x h; false when it cannot be read. The default reads the
  // world's graphics.
  using FrameSource = std::function<bool(std::span<uint8_t> out, int w, int h)>;
  using SizeSource = std::function<std::pair<int, int>()>;
  void SetFrameSource(SizeSource size, FrameSource read) {
    size_ = std::move(size);
    read_ = std::move(read);
  }

  // The encoder program a director passes to Begin: "-ffmpeg", else "ffmpeg" on the search path.
  static std::string EncoderProgram(const engine::CommandLine& args) { return args.ValueOr("-ffmpeg", "ffmpeg"); }

  struct Started {
    bool ok = false;
    std::string reason;  // why the encoder did not start
    explicit operator bool() const { return ok; }
  };
  // Starts the encoder (`ffmpeg`: a name on the search path or a path) writing `path`, the
  // writer thread and the capture. The encoder's standard error goes to "encoder.log" beside
  // the video. "-democodec x264" on the command line picks the software encoder.
  Started Begin(std::string path, std::string ffmpeg);
  // Real seconds since Begin while recording, else 0.
  double Seconds() const;
  // Ends the recording: the capture stops after 0.3 s, the writer drains the queue and closes
  // the encoder's input, then the encoder is given up to 60 s to finish the file.
  engine::Routine End();
  // Frames written to the encoder, repeats included.
  int64_t FramesWritten() const;
  // After End: the encoder's exit status, none when it had not ended in time or never started.
  std::optional<int> ExitStatus() const { return exitStatus_; }
  bool ended() const { return ended_; }

  // The read-back completion of frame k (main thread): queued for the writer unless 90 frames
  // wait already or the read failed. False when the frame was dropped.
  bool Complete(std::vector<uint8_t> bytes, int64_t k, bool failed = false);
  // Frames waiting for the writer.
  size_t Queued() const;
  // The encoder has ended (never blocks); false before Begin.
  bool EncoderExited() const;
  // Slots of the timeline taken so far: the next capture takes a later one.
  int64_t requested() const { return requested_; }
  int width() const { return w_; }
  int height() const { return h_; }

  struct Shared;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Capture();
  void DeliverReadbacks();
  std::vector<uint8_t> TakeBuffer();
  bool ReadScreen(std::span<uint8_t> out, int w, int h);

  int w_ = 0, h_ = 0;
  double t0_ = 0;
  int64_t requested_ = 0;
  std::atomic<bool> running_{false};
  bool ended_ = false;
  std::optional<int> exitStatus_;
  std::shared_ptr<Shared> shared_;  // the queue, the encoder and the writer's counters
  struct Readback {
    std::vector<uint8_t> bytes;
    int64_t k = 0;
    bool failed = false;
  };
  std::vector<Readback> readbacks_;  // captured this frame, completed on the next
  std::vector<uint8_t> scratch_;     // a frame of another size, before it is scaled
  SizeSource size_;
  FrameSource read_;
};

}  // namespace tdw
