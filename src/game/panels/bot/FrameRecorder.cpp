#include "game/panels/bot/FrameRecorder.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "render/Graphics.h"

namespace tdw {

using FrameRecorder = TrophyDemoDirector::FrameRecorder;

std::vector<std::string> EncoderArguments(int w, int h, int fps, const std::string& path, std::string_view codec) {
  std::vector<std::string> a{"-y", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgba",
                             "-s", fmt::format("{}x{}", w, h), "-r", std::to_string(fps), "-i", "-"};
  if (codec == "x264") {
    a.insert(a.end(), {"-c:v", "libx264", "-preset", "veryfast", "-crf", "16"});
  } else {
    a.insert(a.end(), {"-c:v", "h264_nvenc", "-preset", "p6", "-rc", "vbr", "-cq", "16", "-b:v", "0"});
  }
  a.insert(a.end(), {"-pix_fmt", "yuv420p", path});
  return a;
}

// What the main thread and the writer thread share. The writer holds it too, so a recorder
// destroyed while the writer still drains its queue leaves it nothing dangling.
struct FrameRecorder::Shared {
  std::mutex gate;
  std::condition_variable wake;
  std::deque<std::pair<std::vector<uint8_t>, int64_t>> queue;  // under gate
  std::vector<std::vector<uint8_t>> spare;                     // under gate: buffers to reuse
  engine::Process ff;            // the writer writes its input; the main thread polls its exit
  std::atomic<bool> capturing{true};
  std::atomic<int64_t> framesWritten{0};
  std::atomic<bool> writerDone{false};
  std::atomic<bool> writeFailed{false};
  static constexpr size_t MaxSpare = 8;

  void Recycle(std::vector<uint8_t>&& bytes) {
    if (spare.size() < MaxSpare) spare.push_back(std::move(bytes));
  }
};

namespace {

void WriteLoop(std::shared_ptr<FrameRecorder::Shared> s) {
  std::vector<uint8_t> prev;
  bool hasPrev = false;
  int64_t next = 0;
  bool ok = true;
  while (ok) {
    std::vector<uint8_t> bytes;
    int64_t k = 0;
    {
      std::unique_lock lock(s->gate);
      if (s->queue.empty()) {
        if (!s->capturing.load()) break;
        s->wake.wait_for(lock, std::chrono::milliseconds(2));
        continue;
      }
      bytes = std::move(s->queue.front().first);
      k = s->queue.front().second;
      s->queue.pop_front();
    }
    // A dropped frame, or a slot of the timeline the drawing did not reach in time, is filled
    // with a repeat of the picture before (the first picture for the slots before it), so
    // every index has a picture and the video lasts as long as the recording.
    const std::vector<uint8_t>& fill = hasPrev ? prev : bytes;
    while (ok && next < k) {
      ok = s->ff.Write(fill.data(), fill.size());
      if (ok) {
        s->framesWritten.fetch_add(1);
        ++next;
      }
    }
    if (ok) ok = s->ff.Write(bytes.data(), bytes.size());
    if (!ok) break;
    s->framesWritten.fetch_add(1);
    if (hasPrev) {
      std::lock_guard lock(s->gate);
      s->Recycle(std::move(prev));
    }
    prev = std::move(bytes);
    hasPrev = true;
    next = k + 1;
  }
  if (!ok) {
    // The encoder stopped reading (it exited): what waits is of no use any more.
    s->writeFailed.store(true);
    std::lock_guard lock(s->gate);
    s->queue.clear();
  }
  s->ff.CloseInput();
  s->writerDone.store(true);
}

}  // namespace

FrameRecorder::Started FrameRecorder::Begin(std::string path, std::string ffmpeg) {
  if (shared_) return {false, "the recorder has already been started"};
  int sw = 0, sh = 0;
  if (size_) {
    std::tie(sw, sh) = size_();
  } else if (auto* g = render::Graphics::Of(world()); g && g->isOpen()) {
    sw = g->width();
    sh = g->height();
  }
  if (sw <= 0 || sh <= 0) return {false, "no drawn screen to record"};
  w_ = sw;
  h_ = sh;
  const std::string codec = world().args().ValueOr("-democodec", "");
  auto shared = std::make_shared<Shared>();
  const std::filesystem::path video(path);
  std::error_code ec;
  if (video.has_parent_path()) std::filesystem::create_directories(video.parent_path(), ec);
  const auto log = video.has_parent_path() ? video.parent_path() / "encoder.log" : std::filesystem::path("encoder.log");
  if (!shared->ff.Start(ffmpeg, EncoderArguments(w_, h_, Fps, path, codec), log)) {
    engine::Log::Warning("[FrameRecorder] Kodlayıcı başlatılamadı: {}", shared->ff.error());
    return {false, shared->ff.error()};
  }
  shared_ = std::move(shared);
  t0_ = world().time().realtimeSinceStartup();
  requested_ = 0;
  running_.store(true);
  std::thread(WriteLoop, shared_).detach();
  StartRoutine(Capture());
  engine::Log::Info("[FrameRecorder] Kayıt başladı: {}x{} -> {}", w_, h_, path);
  return {true, {}};
}

double FrameRecorder::Seconds() const {
  if (!running_.load() || !Owner()) return 0;
  return world().time().realtimeSinceStartup() - t0_;
}

int64_t FrameRecorder::FramesWritten() const { return shared_ ? shared_->framesWritten.load() : 0; }

size_t FrameRecorder::Queued() const {
  if (!shared_) return 0;
  std::lock_guard lock(shared_->gate);
  return shared_->queue.size();
}

bool FrameRecorder::EncoderExited() const { return shared_ && shared_->ff.Exited(); }

std::vector<uint8_t> FrameRecorder::TakeBuffer() {
  std::vector<uint8_t> b;
  {
    std::lock_guard lock(shared_->gate);
    if (!shared_->spare.empty()) {
      b = std::move(shared_->spare.back());
      shared_->spare.pop_back();
    }
  }
  b.resize(static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4);
  return b;
}

bool FrameRecorder::ReadScreen(std::span<uint8_t> out, int w, int h) {
  if (read_) return read_(out, w, h);
  auto* g = render::Graphics::Of(world());
  if (!g || !g->isOpen()) return false;
  const int sw = g->width(), sh = g->height();
  if (sw == w && sh == h) return g->renderer().ReadPixels(out);
  if (sw <= 0 || sh <= 0) return false;
  // The screen changed size since Begin: the frame is scaled into the recording's size.
  scratch_.resize(static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4);
  if (!g->renderer().ReadPixels(scratch_)) return false;
  for (int y = 0; y < h; ++y) {
    const int sy = std::min(sh - 1, static_cast<int>((static_cast<int64_t>(y) * sh) / h));
    const uint8_t* srcRow = scratch_.data() + static_cast<size_t>(sy) * static_cast<size_t>(sw) * 4;
    uint8_t* dstRow = out.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      const int sx = std::min(sw - 1, static_cast<int>((static_cast<int64_t>(x) * sw) / w));
      std::memcpy(dstRow + static_cast<size_t>(x) * 4, srcRow + static_cast<size_t>(sx) * 4, 4);
    }
  }
  return true;
}

engine::Routine FrameRecorder::Capture() {
  while (running_.load()) {
    co_await engine::FrameDrawn();
    if (!running_.load()) co_return;
    const double now = world().time().realtimeSinceStartup();
    const auto due = static_cast<int64_t>(std::floor((now - t0_) * Fps)) + 1;
    if (requested_ < due) {
      // The picture takes the newest slot of the timeline; slots a slow frame skipped are
      // repeats of the one before.
      const int64_t k = due - 1;
      requested_ = due;
      auto bytes = TakeBuffer();
      const bool ok = ReadScreen(bytes, w_, h_);
      readbacks_.push_back({std::move(bytes), k, !ok});
    }
  }
}

bool FrameRecorder::Complete(std::vector<uint8_t> bytes, int64_t k, bool failed) {
  if (!shared_ || failed || shared_->writeFailed.load() ||
      bytes.size() != static_cast<size_t>(w_) * static_cast<size_t>(h_) * 4)
    return false;
  {
    std::lock_guard lock(shared_->gate);
    if (shared_->queue.size() >= MaxQueued) {
      shared_->Recycle(std::move(bytes));
      return false;
    }
    shared_->queue.emplace_back(std::move(bytes), k);
  }
  shared_->wake.notify_one();
  return true;
}

void FrameRecorder::DeliverReadbacks() {
  for (auto& r : readbacks_) Complete(std::move(r.bytes), r.k, r.failed);
  readbacks_.clear();
}

void FrameRecorder::Update() { DeliverReadbacks(); }

engine::Routine FrameRecorder::End() {
  if (!shared_ || ended_) {
    ended_ = true;
    co_return;
  }
  co_await engine::WaitSeconds(0.3);
  DeliverReadbacks();
  running_.store(false);
  shared_->capturing.store(false);
  shared_->wake.notify_all();
  // The writer and the encoder are real threads and processes: their deadlines are real time.
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::seconds(30);
  while (!shared_->writerDone.load() && Clock::now() < deadline) co_await engine::NextFrame();
  deadline = Clock::now() + std::chrono::seconds(60);
  while (!shared_->ff.Exited() && Clock::now() < deadline) co_await engine::NextFrame();
  exitStatus_ = shared_->ff.ExitStatus();
  ended_ = true;
  engine::Log::Info("[FrameRecorder] Kayıt bitti: {} kare, kodlayıcı {}", FramesWritten(),
                    exitStatus_ ? std::to_string(*exitStatus_) : std::string("bitmedi"));
}

void FrameRecorder::OnDestroy() {
  running_.store(false);
  if (shared_) {
    shared_->capturing.store(false);
    shared_->wake.notify_all();
  }
}

}  // namespace tdw
