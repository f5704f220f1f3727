/*
 * Checks AudioSystem and AudioSource in headless worlds, in clients without an output device and
 * in clients on SDL's dummy driver. SDL picks the driver from the SDL_AUDIODRIVER variable, so a
 * setting made here holds for the whole process. The fixture writes its sound files to a temporary
 * folder for each test, and MakeWorld opens worlds on that folder. Results are read from voice
 * ids, the play history and the playing count, so nobody has to listen. Two tests that need the
 * device skip themselves when there is none.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "support/TempDir.h"

using namespace tdw;
using namespace tdw::audio;

namespace {

// No test may make a noise: SDL's dummy driver takes the samples and discards them.
struct QuietAudio {
  // A static object, so the variable is set before any test opens a device; the 1 replaces a value
  // already in the environment.
  QuietAudio() { setenv("SDL_AUDIODRIVER", "dummy", 1); }
} gQuietAudio;

// A mono 16-bit tone.
void WriteWav(const std::filesystem::path& p, float seconds, int rate = 22050) {
  std::filesystem::create_directories(p.parent_path());
  // 0.5 s at 22050 gives 11025 frames of two bytes each, 22050 data bytes.
  const uint32_t frames = static_cast<uint32_t>(seconds * static_cast<float>(rate));
  const uint32_t dataBytes = frames * 2;
  std::ofstream out(p, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out the file's first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36.
  u32(36 + dataBytes);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(static_cast<uint32_t>(rate));
  u32(static_cast<uint32_t>(rate) * 2);
  u16(2);
  u16(16);
  out.write("data", 4);
  u32(dataBytes);
  // About 351 Hz at the default rate (0.1 rad per frame), peaking at 3000 of 32767.
  for (uint32_t i = 0; i < frames; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(3000 * std::sin(static_cast<float>(i) * 0.1f))));
}

class AudioTest : public ::testing::Test {
 protected:
  test::TempDir dir;
  void SetUp() override {
    WriteWav(dir / "data/Sounds/click.wav", 0.5f);
    WriteWav(dir / "data/Sounds/sea.wav", 2.0f);
    test::WriteText(dir / "data/Sounds/broken.wav", "not a sound at all");
  }
  std::unique_ptr<engine::World> MakeWorld(bool batch, const char* name = "client", bool noGraphics = false) {
    engine::WorldOptions o;
    o.name = name;
    o.batchMode = batch;
    o.noGraphics = noGraphics;
    o.dataPath = dir / "data";
    return std::make_unique<engine::World>(o);
  }
};

TEST(AudioVolume, ClampsToTheUnitRange) {
  // NAN needs its own row because it compares false with both bounds, so a plain pair of
  // comparisons would let it through.
  struct Case {
    float in, out;
  } cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {-0.2f, 0}, {1.7f, 1}, {INFINITY, 1}, {-INFINITY, 0}, {NAN, 0}};
  for (auto c : cases) EXPECT_EQ(AudioSystem::ClampVolume(c.in), c.out) << c.in;
}

TEST_F(AudioTest, HeadlessWorldsNeverTouchTheSoundLibraryButKeepState) {
  // The closing check needs this start: had another world left audio open, it could not show that
  // the headless ones stayed away.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "no other world holds the device here";
  auto world = MakeWorld(true, "server");
  AudioSystem& audio = AudioSystem::Of(*world);
  EXPECT_TRUE(audio.headless());
  EXPECT_FALSE(audio.hasDevice());

  auto clip = audio.Load("Sounds/sea.wav");
  ASSERT_TRUE(clip);
  // Headless, the file has to exist but is not decoded: the name is known, the samples are not.
  EXPECT_FALSE(clip->hasSamples());
  EXPECT_EQ(clip->name(), "sea");
  EXPECT_EQ(audio.Load("Sounds/missing.wav"), nullptr);

  VoiceId loop = audio.PlayLoop(clip, 0.4f);
  VoiceId shot = audio.PlayOneShot(clip, 3);
  EXPECT_TRUE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsPlaying(shot)) << "a silent one-shot is over at once";
  // The history keeps both requests in order, the silent one-shot included: loop first, then the
  // shot asked for at 3 and stored as 1.
  ASSERT_EQ(audio.History().size(), 2u);
  EXPECT_EQ(audio.History()[0].clip, "sea");
  EXPECT_TRUE(audio.History()[0].loop);
  EXPECT_FLOAT_EQ(audio.History()[1].volume, 1) << "volumes are clamped";
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));

  // A client started without graphics is just as quiet.
  auto tool = MakeWorld(false, "tool", true);
  EXPECT_TRUE(AudioSystem::Of(*tool).headless());
  EXPECT_FALSE(AudioSystem::Of(*tool).hasDevice());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST_F(AudioTest, WithoutAnOutputDeviceEverythingIsSilentAndHarmless) {
  // The unknown name has to stand until Of() returns, so that opening the device fails; then the
  // dummy is back for later tests.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto world = MakeWorld(false);
  AudioSystem& audio = AudioSystem::Of(*world);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(audio.headless());
  ASSERT_FALSE(audio.hasDevice());

  auto clip = audio.Load("Sounds/click");  // the extension is found
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->path().filename(), "click.wav");
  VoiceId loop = audio.PlayLoop(clip);
  EXPECT_TRUE(audio.IsPlaying(loop));
  audio.SetMasterVolume(0.5f);
  audio.SetPaused(true);
  audio.SetVolume(loop, 0.25f);
  // The voice reports its own 0.25, not 0.125 with the master volume applied, and a paused voice
  // still counts as playing.
  EXPECT_FLOAT_EQ(audio.VolumeOf(loop), 0.25f);
  EXPECT_EQ(audio.PlayingCount(), 1);
  audio.StopAll();
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_EQ(audio.PlayOneShot(nullptr), 0u);
  EXPECT_FALSE(audio.IsPlaying(0));
}

TEST_F(AudioTest, LoadingFailsCleanly) {
  auto world = MakeWorld(false);
  AudioSystem& audio = AudioSystem::Of(*world);
  world->EnableLogCapture(true);
  engine::World::Scope scope(*world);
  EXPECT_EQ(audio.Load("Sounds/missing.wav"), nullptr);
  EXPECT_TRUE(world->LogContains("Sound not found"));
  EXPECT_EQ(audio.Load("../outside.wav"), nullptr) << "paths stay inside the data folder";
  EXPECT_EQ(audio.Load(""), nullptr);
  EXPECT_EQ(audio.Load((dir / "nowhere.wav").string()), nullptr);
  if (audio.hasDevice()) {
    EXPECT_EQ(audio.Load("Sounds/broken.wav"), nullptr) << "undecodable";
  }
  // An absolute path is taken as it is; the same file is loaded once.
  auto a = audio.Load((dir / "data/Sounds/click.wav").string());
  ASSERT_TRUE(a);
  // Pointer equality: the absolute and the relative path lead to one shared clip, which a still
  // holds here.
  EXPECT_EQ(audio.Load("Sounds/click.wav"), a);
}

TEST_F(AudioTest, LoopsAndEffectsOnTheDevice) {
  auto world = MakeWorld(false);
  AudioSystem& audio = AudioSystem::Of(*world);
  if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy sound driver here";
  auto sea = audio.Load("Sounds/sea.wav");
  auto click = audio.Load("Sounds/click.wav");
  ASSERT_TRUE(sea && click);
  EXPECT_TRUE(sea->hasSamples());
  EXPECT_NEAR(sea->length(), 2.0f, 0.02f);
  EXPECT_NEAR(click->length(), 0.5f, 0.02f);

  VoiceId loop = audio.PlayLoop(sea, 0.8f);
  VoiceId shot = audio.PlayOneShot(click, 0.5f);
  EXPECT_TRUE(audio.IsPlaying(loop));
  // The click lasts 0.5 s, so this must run soon after the start.
  EXPECT_TRUE(audio.IsPlaying(shot));
  audio.SetVolume(loop, 1.5f);
  EXPECT_FLOAT_EQ(audio.VolumeOf(loop), 1.0f);
  audio.SetMasterVolume(-3);
  EXPECT_EQ(audio.masterVolume(), 0);
  audio.Stop(loop);
  EXPECT_FALSE(audio.IsPlaying(loop));
  EXPECT_FALSE(audio.IsPlaying(loop + 1000)) << "an unknown voice is not playing";

  // A second client world shares the device but not the voices.
  auto other = MakeWorld(false, "client2");
  AudioSystem& audio2 = AudioSystem::Of(*other);
  ASSERT_TRUE(audio2.hasDevice());
  VoiceId theirs = audio2.PlayLoop(audio2.Load("Sounds/sea.wav"));
  audio.StopAll();
  EXPECT_TRUE(audio2.IsPlaying(theirs));
  EXPECT_FALSE(audio.IsPlaying(theirs));
  world.reset();
  EXPECT_TRUE(audio2.IsPlaying(theirs)) << "the device stays open for the other world";
}

TEST_F(AudioTest, ManySimultaneousSoundsGetChannels) {
  auto world = MakeWorld(false);
  AudioSystem& audio = AudioSystem::Of(*world);
  if (!audio.hasDevice()) GTEST_SKIP() << "SDL has no dummy sound driver here";
  auto sea = audio.Load("Sounds/sea.wav");
  std::vector<VoiceId> loops;
  for (int i = 0; i < 40; ++i) loops.push_back(audio.PlayLoop(sea));
  int playing = 0;
  // Loops do not end on their own, so fewer than 40 would mean a voice was refused or taken over.
  for (VoiceId v : loops) playing += audio.IsPlaying(v) ? 1 : 0;
  EXPECT_EQ(playing, 40);
}

TEST_F(AudioTest, SourcesPlayStopAndFollowTheirObject) {
  // Both passes take the same steps: a source must report the same state with and without sound.
  for (bool batch : {true, false}) {
    SCOPED_TRACE(batch ? "headless" : "client");
    auto world = MakeWorld(batch);
    AudioSystem& audio = AudioSystem::Of(*world);
    engine::GameObject* ship = world->CreateObject("ship");
    auto* src = ship->AddComponent<AudioSource>();
    src->clip = audio.Load("Sounds/sea.wav");
    src->loop = true;
    src->SetVolume(0.6f);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // Play() was the last call to start a voice, so back() is this source's.
    EXPECT_FLOAT_EQ(audio.VolumeOf(audio.History().back().voice), 0.6f);
    src->SetMute(true);
    EXPECT_TRUE(src->isPlaying()) << "muted, not stopped";
    EXPECT_FLOAT_EQ(audio.VolumeOf(audio.History().back().voice), 0.0f);
    src->SetMute(false);
    src->PlayOneShot(audio.Load("Sounds/click.wav"), 0.5f);
    EXPECT_FLOAT_EQ(audio.History().back().volume, 0.3f) << "source volume times the scale";

    ship->SetActive(false);
    EXPECT_FALSE(src->isPlaying()) << "deactivating stops the sound";
    // Zero also covers the click started above as a one-shot.
    EXPECT_EQ(audio.PlayingCount(), 0);
    src->Play();
    EXPECT_FALSE(src->isPlaying()) << "an inactive source does not play";
    ship->SetActive(true);
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());

    // Play on start; destroying the object stops it.
    engine::GameObject* buoy = world->CreateObject("buoy");
    auto* bell = buoy->AddComponent<AudioSource>();
    bell->clip = src->clip;
    bell->loop = true;
    bell->playOnAwake = true;
    // playOnAwake is set after the component was added, so the sound has to wait for the first
    // step.
    world->Step(0.02);
    EXPECT_TRUE(bell->isPlaying());
    // src was stopped above, so bell is the only voice left to end.
    world->DestroyImmediate(buoy);
    EXPECT_EQ(audio.PlayingCount(), 0);
  }
}

}  // namespace
