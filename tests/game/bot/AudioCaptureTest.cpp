// The sound capture's WAV file: its header, the sample rule, the channel count of the last
// buffer, a second End, and buffers arriving on another thread while the main thread flushes.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/World.h"
#include "game/panels/bot/AudioCapture.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

using Capture = ClashDemoDirector::AudioCapture;

// The member order matters: path is built from dir, and world, declared after dir, is destroyed
// before the temporary folder. cap is a bare pointer to a component in world and must not outlive
// it.
struct CaptureRig {
  CaptureRig() {
    engine::WorldOptions o;
    o.name = "capture";
    o.noGraphics = true;  // no device: the mixer's default rate
    o.persistentDataPath = dir.path() / "data";
    world = std::make_unique<engine::World>(o);
    engine::World::Scope s(*world);
    cap = world->CreateObject("Listener")->AddComponent<Capture>();
  }
  std::string Bytes() const { return test::ReadText(path); }
  test::TempDir dir;
  std::filesystem::path path = dir.path() / "out" / "audio.wav";
  std::unique_ptr<engine::World> world;
  Capture* cap = nullptr;
};

std::vector<int16_t> Samples(const std::string& bytes) {
  std::vector<int16_t> out;
  // Skips the 44 header bytes and joins each pair low byte first, so FF 7F gives 32767. The
  // uint8_t casts keep a byte above 7F from spreading its sign into the high byte.
  for (size_t i = 44; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
  return out;
}

TEST(AudioCapture, AnEmptyCaptureHasTheCanonicalHeader) {
  CaptureRig rig;
  engine::World::Scope s(*rig.world);
  ASSERT_TRUE(rig.cap->Begin(rig.path));
  rig.cap->End();
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  // Numbers are stored low byte first: 44100 is AC44 in hex, hence 44 AC.
  const std::string golden("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0\x44\xAC\0\0\x10\xB1\x02\0\x04\0\x10\0data\0\0\0\0", 44);
  EXPECT_EQ(rig.Bytes(), golden) << "RIFF size 36, PCM, 2 channels, 44100 Hz, 16 bits, no data";
}

TEST(AudioCapture, SamplesAreClampedScaledAndTruncatedAndTheLastChannelCountStays) {
  CaptureRig rig;
  engine::World::Scope s(*rig.world);
  ASSERT_TRUE(rig.cap->Begin(rig.path));
  // 1.5 is clamped to 1 and gives 32767, -1.5 gives -32767, 0.5 * 32767 = 16383.5 is cut to 16383,
  // and NaN becomes 0.
  const float mono[] = {1.5f, -1.5f, 0.5f, -0.5f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  rig.cap->OnAudioFilterRead(mono, 1);
  rig.world->Step(1.0 / 60);  // a frame flushes
  const float stereo[] = {0.25f, -0.25f, 1.0f, -1.0f};
  rig.cap->OnAudioFilterRead(stereo, 2);
  rig.cap->End();
  const std::string bytes = rig.Bytes();
  EXPECT_EQ(Samples(bytes), (std::vector<int16_t>{32767, -32767, 16383, -16383, 0, 0, 8191, -8191, 32767, -32767}));
  EXPECT_EQ(bytes[22], 2) << "the channel count of the last buffer";
  // Byte 40 is the low byte of the data size: 6 mono and 4 stereo values at 2 bytes each make 20.
  EXPECT_EQ(static_cast<uint8_t>(bytes[40]), 20);

  const std::string first = bytes;
  rig.cap->End();
  rig.cap->OnAudioFilterRead(stereo, 2);  // after End nothing is taken
  rig.cap->Flush();
  EXPECT_EQ(rig.Bytes(), first) << "a second End leaves the file as it was";
  EXPECT_FALSE(rig.cap->on());
}

TEST(AudioCapture, BuffersFromTheAudioThreadWhileTheMainThreadFlushes) {
  CaptureRig rig;
  engine::World::Scope s(*rig.world);
  ASSERT_TRUE(rig.cap->Begin(rig.path));
  constexpr int Buffers = 2000, Size = 512;
  std::atomic<bool> done{false};
  std::thread audio([&] {
    std::vector<float> buf(Size);
    for (int b = 0; b < Buffers; ++b) {
      for (int i = 0; i < Size; ++i) buf[static_cast<size_t>(i)] = static_cast<float>((b + i) % 100) / 100.0f;
      rig.cap->OnAudioFilterRead(buf, 2);
    }
    done = true;
  });
  while (!done) rig.cap->Flush();
  // End comes after the join, so no buffer can still arrive while the file is being closed.
  audio.join();
  rig.cap->End();
  const auto samples = Samples(rig.Bytes());
  // Samples may be dropped when flushing falls behind, but each must be counted: written plus
  // dropped is 2000 * 512 = 1024000.
  EXPECT_EQ(static_cast<int64_t>(samples.size()) + rig.cap->droppedSamples(), int64_t{Buffers} * Size);
  EXPECT_EQ(rig.cap->dataBytes(), static_cast<int64_t>(samples.size()) * 2);
}

}  // namespace
}  // namespace tdw
