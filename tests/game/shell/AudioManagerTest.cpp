// The client's ambience, effects and interface sounds under the player's sound settings,
// observed on the audio layer's play history (SDL's dummy driver: no device, no noise).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/World.h"
#include "game/shell/AudioManager.h"
#include "game/common/SettingsSoundUI.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

// Checks the sound managers through the audio layer's play history and the mute, volume and
// playing state of their sources. The fixture writes short wave files in SetUp, MakeWorld points a
// world at their folder, and Manager and Ui add the components to that world. A test enters the
// world's Scope before using the managers, whose static accessors take no world. Settings travel
// through the world's preferences; after start-up a changed preference is followed by
// ApplySettings before its effect is checked.
void WriteWav(const std::filesystem::path& p, float seconds) {
  std::filesystem::create_directories(p.parent_path());
  // Mono 16-bit samples take two bytes a frame, so 0.2 s gives 4410 frames and 8820 bytes.
  const uint32_t frames = static_cast<uint32_t>(seconds * 22050), bytes = frames * 2;
  std::ofstream out(p, std::ios::binary);
  // Both writers copy the value's bytes as they lie in memory, so the header relies on a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4);
  // The RIFF size leaves out its own 8 leading bytes: 36 of remaining header plus the samples,
  // 8856 for a 0.2 s clip.
  u32(36 + bytes);
  out.write("WAVEfmt ", 8);
  // The byte rate 44100 is 22050 frames of 2 bytes, so it has to change together with the sample
  // rate or width.
  u32(16), u16(1), u16(1), u32(22050), u32(44100), u16(2), u16(16);
  out.write("data", 4);
  u32(bytes);
  // The cast goes through int16_t first because converting a negative floating-point value
  // straight to an unsigned type is undefined.
  for (uint32_t i = 0; i < frames; ++i) u16(static_cast<uint16_t>(static_cast<int16_t>(2000 * std::sin(i * 0.1))));
}

class AudioManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (const char* n : {"sea", "click", "open", "repair"}) WriteWav(dir / "data/Sounds" / (std::string(n) + ".wav"), 0.2f);
    WriteWav(dir / "data/Other/repair.wav", 0.2f);
  }
  std::unique_ptr<engine::World> MakeWorld(bool batch) {
    engine::WorldOptions o;
    o.batchMode = batch;
    o.dataPath = dir / "data";
    o.persistentDataPath = dir / "prefs";
    return std::make_unique<engine::World>(o);
  }
  AudioManager* Manager(engine::World& w) {
    auto& audio = audio::AudioSystem::Of(w);
    auto* obj = w.CreateObject("Audio");
    // Kept inactive while the fields are filled, so that activation finds the sources and clips in
    // place; the tests read Instance() right after it, without a step.
    obj->SetActive(false);
    auto* amb = obj->AddComponent<audio::AudioSource>();
    auto* fx = w.CreateObject("Effects", obj)->AddComponent<audio::AudioSource>();
    auto* m = obj->AddComponent<AudioManager>();
    m->ambianceSource = amb;
    m->effectsSource = fx;
    m->ambianceClips = {audio.Load("Sounds/sea.wav")};
    m->effectsClips = {audio.Load("Sounds/repair.wav")};
    obj->SetActive(true);
    return m;
  }
  UIAudioManager* Ui(engine::World& w) {
    auto& audio = audio::AudioSystem::Of(w);
    auto* obj = w.CreateObject("UiAudio");
    obj->SetActive(false);
    auto* ui = obj->AddComponent<UIAudioManager>();
    ui->menuOpenSound = audio.Load("Sounds/open.wav");
    ui->buttonClickSound = audio.Load("Sounds/click.wav");
    obj->SetActive(true);
    return ui;
  }
  // Counts every recorded play of the clip so far, finished or not; the name is the file name
  // without folder or extension.
  static size_t Plays(engine::World& w, const std::string& clip) {
    size_t n = 0;
    for (const auto& r : audio::AudioSystem::Of(w).History()) n += r.clip == clip;
    return n;
  }
  test::TempDir dir;
};

TEST_F(AudioManagerTest, HeadlessServerKeepsNoManager) {
  auto w = MakeWorld(true);
  engine::World::Scope s(*w);
  Manager(*w);
  w->Step(0.02);
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  EXPECT_EQ(Plays(*w, "sea"), 0u);
}

TEST_F(AudioManagerTest, SettingsGateEffectsInterfaceSoundsAndAmbience) {
  auto w = MakeWorld(false);
  engine::World::Scope s(*w);
  w->prefs().SetInt(SettingsSoundUI::EffectsOnKey, 2);  // anything but 1 is off
  w->prefs().SetFloat(SettingsSoundUI::AmbienceVolumeKey, 0.5f);
  auto* m = Manager(*w);
  Ui(*w);
  ASSERT_EQ(AudioManager::Instance(), m);
  EXPECT_TRUE(m->effectsSource->mute());
  EXPECT_FALSE(m->ambianceSource->mute());
  EXPECT_FLOAT_EQ(m->ambianceSource->volume(), 0.5f);
  EXPECT_TRUE(m->ambianceSource->isPlaying());
  m->PlayEffect("repair");
  UIAudioManager::PlayClick();
  // Effects and interface sounds share the effects switch, so a zero sum shows that neither got
  // through.
  EXPECT_EQ(Plays(*w, "repair") + Plays(*w, "click"), 0u);

  w->prefs().SetInt(SettingsSoundUI::EffectsOnKey, 1);
  w->prefs().SetFloat(SettingsSoundUI::EffectsVolumeKey, 0.4f);
  m->ApplySettings();
  m->PlayEffect("repair");
  // An unmatched name and an empty one must not fall back to the clip that is set: the repair
  // count below stays at 1.
  m->PlayEffect("unknown");
  m->PlayEffect("");
  UIAudioManager::PlayClick();
  UIAudioManager::PlayClose();  // no clip set: nothing
  EXPECT_EQ(Plays(*w, "repair"), 1u);
  EXPECT_EQ(Plays(*w, "click"), 1u);
  EXPECT_FALSE(m->effectsSource->mute());

  // Ambience off and on: the same loop keeps playing, only muted.
  const size_t seaPlays = Plays(*w, "sea");
  w->prefs().SetInt(SettingsSoundUI::AmbienceOnKey, 0);
  m->ApplySettings();
  EXPECT_TRUE(m->ambianceSource->mute());
  w->prefs().SetInt(SettingsSoundUI::AmbienceOnKey, 1);
  m->ApplySettings();
  EXPECT_FALSE(m->ambianceSource->mute());
  EXPECT_TRUE(m->ambianceSource->isPlaying());
  EXPECT_EQ(Plays(*w, "sea"), seaPlays) << "never restarted";
}

TEST_F(AudioManagerTest, SecondManagersDestroyThemselves) {
  auto w = MakeWorld(false);
  engine::World::Scope s(*w);
  auto* first = Manager(*w);
  auto* firstUi = Ui(*w);
  auto* second = Manager(*w);
  Ui(*w);
  w->Step(0.02);
  // Only the pointer value is compared, since the object behind it may be gone after the step.
  EXPECT_NE(second, first);
  EXPECT_EQ(AudioManager::Instance(), first);
  EXPECT_EQ(UIAudioManager::Instance(), firstUi);
  EXPECT_TRUE(first->ambianceSource->isPlaying());
  // A second ambience start would have left a second entry in the history.
  EXPECT_EQ(Plays(*w, "sea"), 1u);
}

TEST_F(AudioManagerTest, OfTwoClipsWithOneNameTheFirstIsPlayed) {
  auto w = MakeWorld(false);
  engine::World::Scope s(*w);
  auto& audio = audio::AudioSystem::Of(*w);
  const auto sounds = audio.Load("Sounds/repair.wav"), other = audio.Load("Other/repair.wav");
  ASSERT_TRUE(sounds && other);
  ASSERT_EQ(sounds->name(), other->name());
  ASSERT_NE(sounds->path(), other->path());
  // Both orders are tried, so neither the load order nor the path can explain which clip wins.
  for (const auto& first : {sounds, other}) {
    const auto& second = first == sounds ? other : sounds;
    auto* obj = w->CreateObject("Audio");
    obj->SetActive(false);
    auto* fx = w->CreateObject("Effects", obj)->AddComponent<audio::AudioSource>();
    auto* m = obj->AddComponent<AudioManager>();
    m->effectsSource = fx;
    // The null entry checks that an empty slot in the list does no harm.
    m->effectsClips = {first, nullptr, second};
    obj->SetActive(true);
    ASSERT_EQ(AudioManager::Instance(), m);
    m->PlayEffect("repair");
    ASSERT_FALSE(audio.History().empty());
    EXPECT_EQ(audio.History().back().path, first->path());
    w->Destroy(obj);
    // The old manager has to be gone before the next round, or the new one would be the duplicate
    // and the Instance() check would fail.
    w->Step(0.02);
  }
}

}  // namespace
}  // namespace tdw
