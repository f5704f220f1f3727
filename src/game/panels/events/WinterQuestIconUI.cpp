/*
 * Shows the winter event's quest icon on the client's screen. EnsureCreated finds a host canvas,
 * adds the component to a full-screen object there, registers it as the world's singleton and then
 * builds it from kLook; a call made before the canvas exists does nothing, so a later call can
 * still succeed. The overrides supply the winter event's state and picture, and OnDestroy
 * withdraws the registration.
 */
#include "game/panels/events/WinterQuestIconUI.h"

#include "engine/GameObject.h"
#include "game/events/WinterEventManager.h"
#include "game/panels/common/SocialUi.h"
#include "game/panels/events/InvadersQuestIconUI.h"
#include "render/PixelSprite.h"

namespace tdw {

const EventQuestIcon::Look WinterQuestIconUI::kLook{
    "WinterQuestIconUI",
    "WinterQuestIconLayer",
    "WinterQuestIconButton",
    IconResource,
    RaidKey,
    "WINTER_QUEST_ICON_TITLE",
    "KIŞ GÖREVLERİ",
    "WINTER_QUEST_ICON_TIP",
    "Her gün 2 yeni kış görevi!",
    worldOffset,
};

void WinterQuestIconUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  engine::GameObject* go = SocialUi::FullScreenHost(host.canvas, kLook.hostName);
  if (!go) return;
  auto* icon = go->AddComponent<WinterQuestIconUI>();
  w->SetSingleton<WinterQuestIconUI>(icon);
  icon->Build(kLook);
}

std::pair<std::shared_ptr<render::Sprite>, render::Color> WinterQuestIconUI::Picture() {
  if (auto own = render::PixelSprite::LoadPicture(IconResource)) return {own, render::Color::White()};
  return {render::PixelSprite::LoadPicture(InvadersQuestIconUI::IconResource), FallbackTint};
}

bool WinterQuestIconUI::EventActive() const { return WinterEventManager::ClientActive(); }

bool WinterQuestIconUI::QuestOpen(const QuestDefinition& quest) const { return WinterEventManager::IsQuestOpen(quest); }

void WinterQuestIconUI::OnDestroy() {
  // The base cleans up first, while this icon is still the registered singleton.
  EventQuestIcon::OnDestroy();
  world().ClearSingleton<WinterQuestIconUI>(this);
}

}  // namespace tdw
