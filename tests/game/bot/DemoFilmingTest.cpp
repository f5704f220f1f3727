// A bot client filming itself: the frame recorder through the real encoder, and the sound
// capture of the final mix through SDL's dummy audio driver.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include <fmt/format.h>
#include <fstream>
#include <sstream>

#include "ClientDriver.h"
#include "audio/AudioDevice.h"
#include "audio/AudioSystem.h"
#include "game/bot/BotRig.h"
#include "game/panels/bot/AudioCapture.h"
#include "game/panels/bot/DemoTimeline.h"
#include "game/panels/bot/FrameRecorder.h"
#include "net/MemoryTransport.h"
#include "net/NetworkManager.h"
#include "render/Graphics.h"
#include "render/ImageCodec.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "support/ChildProcess.h"

namespace tdw {
namespace {

using test::BotRig;

// A bot process without a display: the client scene drawn in memory every frame.
struct FilmingBot {
  // Both SDL variables are set before the client starts, because SDL picks its drivers when its
  // subsystems start up. The last argument of 1 overwrites values already in the environment, so a
  // machine with a real screen or sound card runs the same way.
  FilmingBot(BotRig& rig, std::vector<std::string> extra, int width, int height) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::WorldOptions co;
    co.name = "filming";
    co.noGraphics = false;
    co.persistentDataPath = rig.dir().path() / co.name;
    std::vector<std::string> args{"-bot", "1", "-loadtestlog", rig.out().string()};
    args.insert(args.end(), extra.begin(), extra.end());
    co.args = engine::CommandLine(std::move(args));
    world = std::make_unique<engine::World>(co);
    engine::World::Scope s(*world);
    StartClient(*world);
    world->LoadSceneImmediate("Client");
    // Nobody listens on this network: the bot never reaches a real port of this machine.
    net::NetworkManager::Instance()->transport =
        std::make_shared<net::MemoryTransport>(std::make_shared<net::MemoryNetwork>());
    driver = std::make_unique<clientdriver::ClientDriver>(
        *world, clientdriver::DriverOptions{.width = width, .height = height, .drawEveryFrame = true});
  }
  engine::GameObject* Director() {
    engine::World::Scope s(*world);
    return BotRig::BotOf(*world)->Owner();
  }
  // Declared before the driver, which is built on *world: members are destroyed in reverse order,
  // so the driver goes first and never outlives its world.
  std::unique_ptr<engine::World> world;
  std::unique_ptr<clientdriver::ClientDriver> driver;
};

// Runs a tool and returns what it printed. The marker is text that these tools don't print, so the
// read collects output instead of stopping at some line. A non-zero exit fails the test but still
// returns the output.
std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
  test::ChildProcess p(program, args);
  p.ReadUntil("\x04never", std::chrono::seconds(120));
  EXPECT_EQ(p.Wait(std::chrono::seconds(120)), 0) << program << ": " << p.Output();
  return p.Output();
}

TEST(DemoFilming, ThreeSecondsOfTheClientBecomeAPlayableVideo) {
  const std::string ffmpeg = test::FindProgram("ffmpeg"), ffprobe = test::FindProgram("ffprobe");
  if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed: no real recording";
  BotRig rig(false);
  FilmingBot bot(rig, {"-democodec", "x264"}, 1280, 720);
  ASSERT_TRUE(bot.driver->ready());
  engine::World& w = *bot.world;
  // Something that moves, so that each moment of the film has a picture of its own.
  int frame = 0;
  {
    engine::World::Scope s(w);
    // The pass captures `frame` by reference, so the recording loop must count with this same
    // variable to move the squares. At frame 90 the magenta square's left edge is at 40 + 6 * 90 =
    // 580. At frame 179 it is at 1114 and its right edge at 1234, still inside the 1280 pixels.
    render::Graphics::Of(w)->AddOverlayPass(1 << 30, [&](render::Renderer& r) {
      r.FillRect({static_cast<float>(40 + 6 * frame), 300, 120, 120}, render::Color::FromBytes(230, 40, 150));
      r.FillRect({600, static_cast<float>(40 + 3 * frame), 80, 80}, render::Color::FromBytes(40, 220, 90));
    });
  }
  bot.driver->Frames(2);
  const auto outDir = rig.dir().path() / "film";
  const auto video = outDir / "raw.mp4";
  TrophyDemoDirector::FrameRecorder* rec = nullptr;
  {
    engine::World::Scope s(w);
    rec = bot.Director()->AddComponent<TrophyDemoDirector::FrameRecorder>();
    const auto started = rec->Begin(video.string(), ffmpeg);
    ASSERT_TRUE(started) << started.reason;
  }
  // 3 s at 60 frames a second on the world's clock; three moments are also shot as PNG.
  // Each shot is taken in the first frame from its moment on that the recorder captured.
  std::map<int64_t, std::filesystem::path> shots;
  // Counted in world frames: 0.5 s, 1.5 s and 2.5 s at 60 frames a second.
  const int moments[] = {30, 90, 150};
  size_t next = 0;
  for (frame = 0; frame < 180; ++frame) {
    const int64_t before = rec->requested();
    bot.driver->Frame();
    // The film has 30 frames a second and the world 60, so not every step is captured. A count
    // that went from 15 to 16 means this step became film frame 15, counted from zero, and
    // `before` is that index. The shot is taken before `frame` advances, so the squares have not
    // moved on.
    if (next < std::size(moments) && frame >= moments[next] && rec->requested() == before + 1) {
      shots[before] = bot.driver->Shot(outDir / fmt::format("shot_{}.png", before));
      ++next;
    }
  }
  ASSERT_EQ(shots.size(), 3u) << "each of the three moments was a captured frame";
  {
    engine::World::Scope s(w);
    // End is a routine and advances only while frames run, which is why the driver is stepped
    // until ended(). The exit status and the frame count are read after that.
    rec->StartRoutine(rec->End());
  }
  ASSERT_TRUE(bot.driver->WaitUntil([&] { return rec->ended(); }, 180));
  ASSERT_EQ(rec->ExitStatus(), 0) << test::ReadText(outDir / "encoder.log");
  EXPECT_TRUE(WriteRecordingCompletion(outDir, video, rec->ExitStatus(), DemoDone::Frames(rec->FramesWritten())));
  EXPECT_EQ(test::ReadText(outDir / "done.txt"), DemoDone::Frames(rec->FramesWritten()));

  // With -count_frames ffprobe decodes the stream and counts real frames instead of relying on the
  // container's figure. The answer is one line such as "1280,720,30/1,99", with the rate as a
  // fraction; 99 is 3.3 s at 30 frames a second.
  const std::string probe = RunTool(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                          "stream=width,height,r_frame_rate,nb_read_frames", "-of", "csv=p=0",
                                          video.string()});
  int width = 0, height = 0, frames = 0, rateNum = 0, rateDen = 1;
  ASSERT_EQ(std::sscanf(probe.c_str(), "%d,%d,%d/%d,%d", &width, &height, &rateNum, &rateDen, &frames), 5) << probe;
  EXPECT_EQ(width, 1280);
  EXPECT_EQ(height, 720);
  EXPECT_EQ(rateNum / std::max(1, rateDen), 30);
  EXPECT_EQ(frames, rec->FramesWritten());
  EXPECT_GE(frames, 90);
  EXPECT_LE(frames, 100) << "3 s and End's 0.3 s";

  // The film's frame of each shot holds the shot's picture (up to the encoder's loss).
  for (const auto& [index, shot] : shots) {
    const auto decoded = outDir / fmt::format("video_{}.png", index);
    // The select filter's n counts from zero, as the keys of `shots` do. The comma inside eq()
    // needs a backslash, since a bare comma would end the filter.
    RunTool(ffmpeg, {"-v", "error", "-y", "-i", video.string(), "-vf", fmt::format("select=eq(n\\,{})", index), "-frames:v",
                 "1", decoded.string()});
    auto a = render::Texture::Load(shot), b = render::Texture::Load(decoded);
    ASSERT_TRUE(a && b) << decoded;
    ASSERT_EQ(a->width(), b->width());
    ASSERT_EQ(a->height(), b->height());
    double diff = 0;
    // Every second pixel in both directions is enough: 640 * 360 samples of three channels. The
    // mean below is therefore per channel, on the scale of 0 to 255.
    for (int y = 0; y < a->height(); y += 2)
      for (int x = 0; x < a->width(); x += 2) {
        const auto p = a->GetPixel32(x, y), q = b->GetPixel32(x, y);
        diff += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      }
    const double mean = diff / (3.0 * (a->width() / 2) * (a->height() / 2));
    EXPECT_LT(mean, 4.0) << "frame " << index << " differs from its shot: " << decoded;
    // The moving square stands where the shot has it: the same moment, not a neighbour.
    auto leftEdge = [](const render::Texture& t) {
      // Texture rows count from the bottom, so top-down row 310 of 720 is row 409. The square
      // covers top-down rows 300 to 419.
      const int row = t.height() - 1 - 310;  // a row through the magenta square, top-down 310
      for (int x = 0; x < t.width(); ++x) {
        // The bounds are loose around the painted 230, 40, 150 because encoding shifts colours.
        // The green square fails the test on red.
        const auto c = t.GetPixel32(x, row);
        if (c.r > 180 && c.g < 100 && c.b > 100) return x;
      }
      return -1;
    };
    // Without this check, two pictures lacking the square would both give -1 and pass as equal.
    EXPECT_GE(leftEdge(*a), 0);
    // Neighbouring film frames are two world frames apart, which moves the square 12 pixels, so a
    // tolerance of 1 still tells them apart.
    EXPECT_NEAR(leftEdge(*a), leftEdge(*b), 1) << "frame " << index;
    std::printf("picture: %s beside %s (mean difference %.2f)\n", shot.string().c_str(), decoded.string().c_str(), mean);
  }
  // Kept for a person to look at.
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-film";
  std::filesystem::create_directories(kept);
  for (const auto& e : std::filesystem::directory_iterator(outDir))
    std::filesystem::copy_file(e.path(), kept / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
}

TEST(DemoFilming, TheCaptureWritesTheSoundTheBotPlays) {
  BotRig rig(false);
  FilmingBot bot(rig, {}, 640, 360);
  engine::World& w = *bot.world;
  audio::AudioSystem* sound = nullptr;
  ClashDemoDirector::AudioCapture* cap = nullptr;
  const auto wav = rig.dir().path() / "film" / "audio.wav";
  {
    engine::World::Scope s(w);
    sound = &audio::AudioSystem::Of(w);
    ASSERT_TRUE(sound->hasDevice()) << "SDL's dummy audio driver opens a device";
    // A bot starts muted; a director that records sound turns it on while it films.
    sound->SetMasterVolume(1);
    sound->SetPaused(false);
    cap = bot.Director()->AddComponent<ClashDemoDirector::AudioCapture>();
    ASSERT_TRUE(cap->Begin(wav));
    // The samples come from the device's mix, so a header with another rate would play them at the
    // wrong speed and pitch.
    EXPECT_EQ(cap->rate(), sound->device()->frequency());
    auto clip = sound->Load("Sounds/cannon_fire");
    ASSERT_NE(clip, nullptr);
    // A loop keeps sounding however long the wait below takes; 0 is the result for a sound that
    // did not start.
    ASSERT_NE(sound->PlayLoop(clip, 1), 0u);
  }
  ASSERT_TRUE(bot.driver->WaitUntil([&] { return cap->dataBytes() >= 8192; }, 60)) << "the mix reaches the capture";
  {
    engine::World::Scope s(w);
    cap->End();
  }
  const std::string bytes = BotRig::Read(wav);
  ASSERT_GE(bytes.size(), 44u + 8192) << "the header and at least the bytes the wait saw";
  // Reads four bytes as a little-endian number, highest byte first: 00 20 00 00 gives 0x2000, or
  // 8192. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended.
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    return v;
  };
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 bytes, and the data size leaves out the
  // whole 44-byte header. With 8192 bytes of sound the file has 8236 bytes and the two fields hold
  // 8228 and 8192.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(24), static_cast<uint32_t>(cap->rate()));
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(u32(40), bytes.size() - 44);
  bool sound_heard = false;
  // Steps through the data two bytes at a time and stops at the first pair that is not zero.
  for (size_t i = 44; i + 1 < bytes.size() && !sound_heard; i += 2) sound_heard = bytes[i] != 0 || bytes[i + 1] != 0;
  EXPECT_TRUE(sound_heard) << "the cannon is in the file, not silence";
}

}  // namespace
}  // namespace tdw
