// The frame recorder with a frame source of its own, the world's fake clock and a stand-in
// encoder that keeps what it reads: the capture rate, the repeats of dropped frames, the full
// queue, the encoder's command line and the recordings the encoder did not finish.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/World.h"
#include "render/Graphics.h"
#include "render/Renderer.h"
#include "game/panels/bot/DemoTimeline.h"
#include "game/panels/bot/FrameRecorder.h"
#include "support/StepUntil.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using Recorder = TrophyDemoDirector::FrameRecorder;
constexpr int W = 8, H = 4;
constexpr size_t FrameBytes = static_cast<size_t>(W) * H * 4;

// Pixel (x, y) of frame i: (i, y, x, 255), so the encoder's bytes tell frames and rows apart.
std::vector<uint8_t> FramePixels(int64_t i) {
  std::vector<uint8_t> f(FrameBytes);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      uint8_t* p = f.data() + (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 4;
      p[0] = static_cast<uint8_t>(i);
      p[1] = static_cast<uint8_t>(y);
      p[2] = static_cast<uint8_t>(x);
      p[3] = 255;
    }
  return f;
}

std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

struct RecorderRig {
  explicit RecorderRig(std::vector<std::string> args = {}, const char* encoderMode = nullptr) {
    if (encoderMode) setenv("TDW_FAKE_ENCODER", encoderMode, 1);
    else unsetenv("TDW_FAKE_ENCODER");
    engine::WorldOptions o;
    o.name = "recorder";
    o.noGraphics = true;
    o.persistentDataPath = dir.path() / "data";
    o.args = engine::CommandLine(std::move(args));
    world = std::make_unique<engine::World>(o);
    engine::World::Scope s(*world);
    rec = world->CreateObject("Director")->AddComponent<Recorder>();
    rec->SetFrameSource([] { return std::pair{W, H}; },
                        [this](std::span<uint8_t> out, int w, int h) {
                          EXPECT_EQ(w, W);
                          EXPECT_EQ(h, H);
                          auto f = FramePixels(reads++);
                          std::copy(f.begin(), f.end(), out.begin());
                          return true;
                        });
  }
  ~RecorderRig() { unsetenv("TDW_FAKE_ENCODER"); }

  Recorder::Started Begin(const std::string& encoder = TDW_FAKE_ENCODER) {
    engine::World::Scope s(*world);
    return rec->Begin(video().string(), encoder);
  }
  // One frame on the fake clock, drawn as the graphics would draw it.
  void Frame(double dt) {
    engine::World::Scope s(*world);
    world->Step(dt);
    world->RunFrameDrawn();
  }
  bool End() {
    engine::World::Scope s(*world);
    rec->StartRoutine(rec->End());
    return test::StepUntil(*world, [&] { return rec->ended(); });
  }
  std::filesystem::path video() const { return dir.path() / "out dir" / "raw.mp4"; }
  // The frames the encoder read, each as the index its pixels carry; -1 for a frame whose
  // pixels are not a frame of the source (a wrong row order, a torn frame).
  std::vector<int> Written() const {
    const std::string bytes = Read(video());
    EXPECT_EQ(bytes.size() % FrameBytes, 0u);
    std::vector<int> frames;
    for (size_t at = 0; at + FrameBytes <= bytes.size(); at += FrameBytes) {
      const auto i = static_cast<uint8_t>(bytes[at]);
      const auto want = FramePixels(i);
      frames.push_back(std::equal(want.begin(), want.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                  [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); })
                           ? i
                           : -1);
    }
    return frames;
  }

  test::TempDir dir;
  std::unique_ptr<engine::World> world;
  Recorder* rec = nullptr;
  int64_t reads = 0;
};

TEST(FrameRecorder, ThirtyFramesASecondOfRealTimeReachTheEncoderAtAnyDrawingRate) {
  // 10 s, and 0.3 s more while End waits: the video lasts as long as the recording whether the
  // client draws faster or slower than the film's rate; a slow client's pictures are repeated.
  struct Case {
    double renderFps;
    int64_t leastReads, mostReads;
  };
  for (const Case c : {Case{60, 300, 311}, Case{15, 150, 156}}) {
    SCOPED_TRACE(c.renderFps);
    RecorderRig rig;
    ASSERT_TRUE(rig.Begin());
    const double dt = 1.0 / c.renderFps;
    // The fake clock runs far ahead of real time: each frame waits until the writer keeps up,
    // so no frame is dropped for a full queue here.
    auto frame = [&] {
      rig.Frame(dt);
      ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return rig.rec->Queued() < Recorder::MaxQueued / 2; }));
    };
    for (int i = 0; i < static_cast<int>(10 * c.renderFps); ++i) frame();
    EXPECT_NEAR(rig.rec->Seconds(), 10.0, 0.05) << "marks are stamped with real time";
    // End's 0.3 s pass on frames that are still drawn.
    {
      engine::World::Scope s(*rig.world);
      rig.rec->StartRoutine(rig.rec->End());
    }
    ASSERT_TRUE(test::StepUntilReal(frame, [&] { return rig.rec->ended(); }));
    EXPECT_EQ(rig.rec->ExitStatus(), 0);
    const int64_t n = rig.rec->FramesWritten();
    EXPECT_GE(n, 300);
    EXPECT_LE(n, 311);
    EXPECT_GE(rig.reads, c.leastReads);
    EXPECT_LE(rig.reads, c.mostReads);
    const auto frames = rig.Written();
    ASSERT_EQ(static_cast<int64_t>(frames.size()), n) << "bytes read = FramesWritten x w x h x 4";
    // Every picture read is in the video, in order, each followed by its repeats only.
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 0);
    int64_t distinct = 1;
    for (size_t i = 1; i < frames.size(); ++i) {
      ASSERT_NE(frames[i], -1) << "frame " << i;
      const int step = (frames[i] - frames[i - 1] + 256) % 256;
      ASSERT_LE(step, 1) << "frame " << i;
      distinct += step;
    }
    EXPECT_EQ(distinct, rig.reads) << "every capture reached the encoder";
    if (c.renderFps >= Recorder::Fps) {
      for (size_t i = 0; i < frames.size(); ++i) ASSERT_EQ(frames[i], static_cast<int>(i % 256)) << "frame " << i;
    }
  }
}

TEST(FrameRecorder, SecondsIsZeroOutsideTheRecording) {
  RecorderRig rig;
  EXPECT_EQ(rig.rec->Seconds(), 0);
  ASSERT_TRUE(rig.Begin());
  rig.Frame(0.5);
  EXPECT_NEAR(rig.rec->Seconds(), 0.5, 1e-9);
  ASSERT_TRUE(rig.End());
  EXPECT_EQ(rig.rec->Seconds(), 0);
}

TEST(FrameRecorder, ADroppedFrameIsFilledWithARepeatOfTheOneBefore) {
  RecorderRig rig;
  ASSERT_TRUE(rig.Begin());
  // No frame is drawn: only these completions reach the writer.
  for (int64_t k = 0; k <= 4; ++k) ASSERT_TRUE(rig.rec->Complete(FramePixels(k), k));
  EXPECT_FALSE(rig.rec->Complete(FramePixels(5), 5, true)) << "a failed read-back is dropped";
  EXPECT_FALSE(rig.rec->Complete(std::vector<uint8_t>(3), 5)) << "a frame of another size is dropped";
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return rig.rec->FramesWritten() == 5; }));
  ASSERT_TRUE(rig.rec->Complete(FramePixels(6), 6));
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return rig.rec->FramesWritten() == 7; }));
  ASSERT_TRUE(rig.End());
  EXPECT_EQ(rig.rec->FramesWritten(), 7) << "frame 6 wrote 4 again and then itself: three more after 4";
  EXPECT_EQ(rig.Written(), (std::vector<int>{0, 1, 2, 3, 4, 4, 6}));
}

TEST(FrameRecorder, ACompletionWhileNinetyFramesWaitIsDropped) {
  RecorderRig probe;
  const auto release = probe.dir.path() / "release";
  RecorderRig rig({}, ("hold:" + release.string()).c_str());
  ASSERT_TRUE(rig.Begin());
  // The encoder reads nothing yet: the pipe fills, the writer blocks and the queue grows.
  int64_t k = 0;
  ASSERT_TRUE(test::StepUntilReal([&] { rig.rec->Complete(FramePixels(k), k), ++k; },
                                  [&] { return rig.rec->Queued() == Recorder::MaxQueued; }));
  EXPECT_FALSE(rig.rec->Complete(FramePixels(k), k)) << "the 91st waiting frame";
  EXPECT_EQ(rig.rec->Queued(), Recorder::MaxQueued);
  test::WriteText(release, "go");
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return rig.rec->Queued() < Recorder::MaxQueued; }));
  ++k;
  ASSERT_TRUE(rig.rec->Complete(FramePixels(k), k));
  ASSERT_TRUE(rig.End());
  EXPECT_EQ(rig.rec->ExitStatus(), 0);
  const auto frames = rig.Written();
  ASSERT_EQ(static_cast<int64_t>(frames.size()), k + 1) << "the dropped frame was filled by a repeat";
  EXPECT_EQ(frames[static_cast<size_t>(k - 1)], frames[static_cast<size_t>(k - 2)]);
}

TEST(FrameRecorder, AnEncoderThatGivesUpEndsTheRecordingAsFailed) {
  struct Case {
    const char* mode;
    int status;
  };
  for (const Case c : {Case{"quit:128:3", 3}, Case{"status:1", 1}}) {
    SCOPED_TRACE(c.mode);
    RecorderRig rig({}, c.mode);
    ASSERT_TRUE(rig.Begin());
    for (int i = 0; i < 120; ++i) rig.Frame(1.0 / 60);
    ASSERT_TRUE(rig.End());
    EXPECT_EQ(rig.rec->ExitStatus(), c.status);
    const auto outDir = rig.video().parent_path();
    EXPECT_FALSE(WriteRecordingCompletion(outDir, rig.video(), rig.rec->ExitStatus(),
                                          DemoDone::Frames(rig.rec->FramesWritten())));
    EXPECT_FALSE(std::filesystem::exists(outDir / "done.txt"));
    const std::string failed = Read(outDir / "failed.txt");
    EXPECT_NE(failed.find("encoder status=" + std::to_string(c.status)), std::string::npos) << failed;
    EXPECT_NE(failed.find("fake encoder: giving up"), std::string::npos) << "the last lines of encoder.log";
  }
}

TEST(FrameRecorder, WritingToAnEncoderThatExitedStopsTheWriterNotTheProcess) {
  RecorderRig rig({}, "quit:1:4");
  ASSERT_TRUE(rig.Begin());
  ASSERT_TRUE(rig.rec->Complete(FramePixels(0), 0));
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return rig.rec->EncoderExited(); }));
  // Its pipe has no reader now: the next write fails (with SIGPIPE held back) and the writer
  // gives up, dropping what waits; later frames are refused.
  for (int64_t k = 1; k <= 3; ++k) rig.rec->Complete(FramePixels(k), k);
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return !rig.rec->Complete(FramePixels(9), 9); }));
  ASSERT_TRUE(rig.End());
  EXPECT_EQ(rig.rec->ExitStatus(), 4);
  EXPECT_LE(rig.rec->FramesWritten(), 1) << "at most the frame written before the encoder left";
}

TEST(FrameRecorder, TheEncoderStartsFromAnArgumentVector) {
  // The command line of the hardware encoder, as one text with the path in double quotes.
  std::vector<std::string> literal;
  std::istringstream words(
      "-y -loglevel error -f rawvideo -pix_fmt rgba -s 1920x1080 -r 30 -i - -c:v h264_nvenc -preset p6 -rc vbr "
      "-cq 16 -b:v 0 -pix_fmt yuv420p");
  for (std::string w; words >> w;) literal.push_back(w);
  literal.push_back("/films/raw.mp4");
  EXPECT_EQ(EncoderArguments(1920, 1080, 30, "/films/raw.mp4", ""), literal);
  EXPECT_EQ(Recorder::EncoderProgram(engine::CommandLine({"-bot", "1"})), "ffmpeg");
  EXPECT_EQ(Recorder::EncoderProgram(engine::CommandLine({"-ffmpeg", "/opt/enc"})), "/opt/enc");

  RecorderRig rig({"-democodec", "x264"});
  const auto odd = rig.dir.path() / "a \"film\" -y" / "raw.mp4";
  engine::World::Scope s(*rig.world);
  ASSERT_TRUE(rig.rec->Begin(odd.string(), TDW_FAKE_ENCODER));
  std::vector<std::string> args;
  ASSERT_TRUE(test::StepUntilReal([] {}, [&] { return std::filesystem::exists(odd.string() + ".args"); }));
  rig.rec->StartRoutine(rig.rec->End());
  ASSERT_TRUE(test::StepUntil(*rig.world, [&] { return rig.rec->ended(); }));
  std::istringstream lines(Read(odd.string() + ".args"));
  for (std::string l; std::getline(lines, l);) args.push_back(l);
  EXPECT_EQ(args, EncoderArguments(W, H, 30, odd.string(), "x264")) << "the path with blanks and a quote is one argument";
  ASSERT_GE(args.size(), 20u);
  EXPECT_EQ(std::vector<std::string>(args.end() - 9, args.end() - 3),
            (std::vector<std::string>{"-c:v", "libx264", "-preset", "veryfast", "-crf", "16"}));
}

TEST(FrameRecorder, AScreenThatChangedSizeIsScaledIntoTheRecordingsSize) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  unsetenv("TDW_FAKE_ENCODER");
  test::TempDir dir;
  engine::WorldOptions o;
  o.noGraphics = false;
  o.persistentDataPath = dir.path();
  engine::World world(o);
  engine::World::Scope s(world);
  auto* g = render::Graphics::Open(world, {.width = 64, .height = 48, .headless = true});
  ASSERT_NE(g, nullptr);
  // Left half red, right half blue, whatever the size.
  g->AddOverlayPass(0, [&](render::Renderer& r) {
    const float w = static_cast<float>(r.width()), h = static_cast<float>(r.height());
    r.FillRect({0, 0, w / 2, h}, render::Color::FromBytes(255, 0, 0));
    r.FillRect({w / 2, 0, w / 2, h}, render::Color::FromBytes(0, 0, 255));
  });
  auto* rec = world.CreateObject("Director")->AddComponent<Recorder>();
  const auto video = dir.path() / "raw.mp4";
  ASSERT_TRUE(rec->Begin(video.string(), TDW_FAKE_ENCODER));
  auto frame = [&] {
    world.Step(1.0 / 30);
    g->RenderFrame();
  };
  frame();
  g->Resize(160, 90);  // the window-size toggle, on camera
  for (int i = 0; i < 4; ++i) frame();
  rec->StartRoutine(rec->End());
  ASSERT_TRUE(test::StepUntilReal(frame, [&] { return rec->ended(); }));
  EXPECT_EQ(rec->width(), 64);
  const std::string bytes = Read(video);
  ASSERT_GE(rec->FramesWritten(), 4);
  ASSERT_EQ(bytes.size(), static_cast<size_t>(rec->FramesWritten()) * 64 * 48 * 4) << "every frame keeps 64 x 48";
  const size_t last = bytes.size() - 64 * 48 * 4;
  auto px = [&](int x, int y) { return bytes.substr(last + (static_cast<size_t>(y) * 64 + static_cast<size_t>(x)) * 4, 3); };
  EXPECT_EQ(px(5, 24), std::string("\xFF\0\0", 3)) << "the left half of the resized screen";
  EXPECT_EQ(px(58, 24), std::string("\0\0\xFF", 3)) << "the right half";
}

TEST(FrameRecorder, AnEncoderThatCannotStartIsReported) {
  RecorderRig rig;
  const auto started = rig.Begin((rig.dir.path() / "no-such-encoder").string());
  EXPECT_FALSE(started);
  EXPECT_NE(started.reason.find("No such file"), std::string::npos) << started.reason;
  EXPECT_EQ(rig.rec->Seconds(), 0);
  ASSERT_TRUE(rig.End());
  EXPECT_EQ(rig.rec->ExitStatus(), std::nullopt);
  EXPECT_FALSE(WriteRecordingCompletion(rig.video().parent_path(), rig.video(), std::nullopt, "ok frames=0"));
  EXPECT_NE(Read(rig.video().parent_path() / "failed.txt").find("encoder did not finish"), std::string::npos);
}

}  // namespace
}  // namespace tdw
