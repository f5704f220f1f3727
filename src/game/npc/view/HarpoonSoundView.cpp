/*
 * Plays a harpoon clip when a HarpoonSoundPlayed event is raised in a world. Install stores the
 * subscription as a service of that world, and Play then handles each event, giving up quietly
 * when there is no ship, clip, enabled effects or audible output.
 */
#include "game/npc/view/HarpoonSoundView.h"

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/DedicatedServer.h"
#include "game/common/SettingsSoundUI.h"
#include "game/common/ViewEvent.h"
#include "game/npc/NpcViewEvents.h"

namespace tdw {

namespace {
struct HarpoonSoundSubscription {
  ViewSubscription played;
};

void Play(const HarpoonSoundPlayed& e) {
  if (!e.ship || e.clip.empty() || DedicatedServer::Active() || !SettingsSoundUI::EffectsEnabled()) return;
  auto& system = audio::AudioSystem::Of(e.ship->world());
  if (system.headless()) return;
  auto sound = system.Load(e.clip);
  if (!sound) return;
  auto* source = e.ship->GetComponent<audio::AudioSource>();
  // The source is added on the first sound and found again by later ones.
  if (!source) source = e.ship->AddComponent<audio::AudioSource>();
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(sound);
}
}  // namespace

void HarpoonSoundView::Install(engine::World& world) {
  // An existing service means this world already listens; subscribing again would risk doubled
  // sounds.
  if (world.FindService<HarpoonSoundSubscription>()) return;
  world.Service<HarpoonSoundSubscription>().played = ViewEvent<HarpoonSoundPlayed>::Subscribe(world, &Play);
}

}  // namespace tdw
