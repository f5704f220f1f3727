#include "game/shell/SceneAudio.h"

#include <string_view>
#include <vector>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/login/LoginScene.h"
#include "game/shell/AudioManager.h"

namespace tdw {
namespace {

// Effects that features play by name; each adds its clips here.
constexpr std::array<std::string_view, 0> kEffectClipPaths = {};

}  // namespace

void BuildSceneAudio(engine::World& w) {
  engine::World::Scope scope(w);
  auto& audio = audio::AudioSystem::Of(w);

  // Its lists are read when it wakes, so the object stays inactive until they are set.
  auto* managerObj = w.CreateObject("AudioManager");
  managerObj->SetActive(false);
  auto* ambience = managerObj->AddComponent<audio::AudioSource>();
  auto* effects = w.CreateObject("Effects", managerObj)->AddComponent<audio::AudioSource>();
  auto* manager = managerObj->AddComponent<AudioManager>();
  manager->ambianceSource = ambience;
  manager->effectsSource = effects;
  for (auto path : kAmbienceClipPaths)
    if (auto clip = audio.Load(path)) manager->ambianceClips.push_back(clip);
  for (auto path : kEffectClipPaths)
    if (auto clip = audio.Load(path)) manager->effectsClips.push_back(clip);
  managerObj->SetActive(true);

  auto* uiObj = w.CreateObject("UIAudioManager");
  uiObj->SetActive(false);
  auto* ui = uiObj->AddComponent<UIAudioManager>();
  ui->menuOpenSound = audio.Load(kMenuOpenClipPath);
  ui->menuCloseSound = audio.Load(kMenuCloseClipPath);
  ui->buttonClickSound = audio.Load(kButtonClickClipPath);
  uiObj->SetActive(true);
}


}  // namespace tdw
