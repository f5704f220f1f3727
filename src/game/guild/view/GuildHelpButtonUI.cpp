/*
 * Builds and runs one UI button per world, found through a Slot held as a world service.
 * EnsureCreated makes the object, links the Button to the component and puts the component in the
 * slot, which Instance reads. A press goes through OnClick, which sends the guild command and
 * moves cooldownUntil; Update turns that time into the button's interactable flag, and OnDestroy
 * empties the slot.
 */
#include "game/guild/view/GuildHelpButtonUI.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/PlayerGuildOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/EventSystem.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"

namespace tdw {

namespace {
struct Slot {
  engine::Handle<GuildHelpButtonUI> button;
};
}  // namespace

GuildHelpButtonUI* GuildHelpButtonUI::Instance(engine::World& world) {
  auto* slot = world.FindService<Slot>();
  return slot ? slot->button.Get() : nullptr;
}

uint8_t GuildHelpButtonUI::DiscAlpha(int x, int y) {
  const float dx = static_cast<float>(x) + 0.5f - DiscSize / 2.0f, dy = static_cast<float>(y) + 0.5f - DiscSize / 2.0f;
  const float d = std::sqrt(dx * dx + dy * dy);
  // The centre lies at 32, so pixel (32, 32) has d about 0.71 and clamps to 255; (62, 32) has d
  // about 30.50 and gives 126, the soft rim; (63, 32) has d about 31.50 and gives 0.
  return static_cast<uint8_t>(255.0f * std::clamp(31.0f - d, 0.0f, 1.0f));
}

const std::shared_ptr<render::Sprite>& GuildHelpButtonUI::CircleSprite() {
  static const std::shared_ptr<render::Sprite> sprite = [] {
    auto tex = render::Texture::Create(DiscSize, DiscSize, render::FilterMode::Bilinear, render::WrapMode::Clamp);
    tex->name = "GuildHelpDisc";
    auto& px = tex->mutablePixels();
    for (int y = 0; y < DiscSize; ++y)
      for (int x = 0; x < DiscSize; ++x)
        px[static_cast<size_t>(y) * DiscSize + static_cast<size_t>(x)] = render::Color32{255, 255, 255, DiscAlpha(x, y)};
    tex->Apply();
    auto s = render::Sprite::Create(tex, render::Rect{0, 0, DiscSize, DiscSize}, {0.5f, 0.5f}, 100.0f);
    s->name = "GuildHelpDisc";
    return s;
  }();
  return sprite;
}

GuildHelpButtonUI* GuildHelpButtonUI::EnsureCreated(engine::World& world, engine::GameObject* parent) {
  // Looked up before the parent is tested, so a later call with a null or different parent still
  // gets the existing button, left where it is.
  if (GuildHelpButtonUI* existing = Instance(world)) return existing;
  if (!parent) return nullptr;
  engine::GameObject* go = ui::CreateUiObject(world, "GuildHelpButton", parent);
  auto* rt = ui::RectTransform::Ensure(go);
  rt->pivot = rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->anchoredPosition = CirclePos;
  rt->sizeDelta = CircleSize;
  go->SetAsLastSibling();
  auto* image = go->AddComponent<ui::Image>();
  image->sprite = CircleSprite();
  image->color = render::Color::White();
  auto* button = go->AddComponent<ui::Button>();
  button->targetGraphic = image;
  button->colors.normalColor = {1, 1, 1, 0};
  button->colors.highlightedColor = {1, 0.85f, 0.4f, 0.28f};
  button->colors.pressedColor = {1, 0.75f, 0.25f, 0.5f};
  button->colors.selectedColor = {1, 1, 1, 0};
  button->colors.disabledColor = {0, 0, 0, 0.35f};
  button->colors.fadeDuration = 0.08f;
  auto* help = go->AddComponent<GuildHelpButtonUI>();
  help->ButtonComponent = button;
  world.Service<Slot>().button = help;
  button->onClick.AddListener([help] { help->OnClick(); });
  return help;
}

void GuildHelpButtonUI::OnClick() {
  if (pressSound) pressSound();
  net::NetworkIdentity* local = net::NetworkClient::For(world()).localPlayer();
  auto* guild = local ? local->Owner()->GetComponent<PlayerGuildOnline>() : nullptr;
  if (!guild) return;
  guild->CmdCallForHelp();
  // Without a guild the command is still sent but no cooldown starts, so the button stays ready. A
  // press at time 100 with a cooldown of 30 keeps it disabled until 130.
  if (guild->guildId.Value() > 0) cooldownUntil = world().time().unscaledTime + guild->helpCallCooldownSeconds;
  if (auto* es = ui::EventSystem::Current()) es->SetSelectedGameObject(nullptr);
}

void GuildHelpButtonUI::Update() {
  auto* b = ButtonComponent.Get();
  if (!b) return;
  const bool ready = world().time().unscaledTime >= cooldownUntil;
  if (b->interactable != ready) b->interactable = ready;
}

void GuildHelpButtonUI::OnDestroy() {
  // The slot is emptied only while it still names this button, so destroying an old one cannot
  // unregister its successor.
  if (auto* slot = world().FindService<Slot>(); slot && slot->button.Get() == this) slot->button = {};
}

}  // namespace tdw
