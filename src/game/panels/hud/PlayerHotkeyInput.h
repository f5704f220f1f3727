#pragma once
// The player's rebindable action keys, read every frame on the local player's own object:
// attack (the harpoon against a sea monster), stop attacking, repair, centre the camera, the
// ammunition bag, the quest tracker, the map change, boarding and the harpoon bag. The
// hotbar's slot keys belong to the hotbar. Every key goes through the saved key bindings.
#include <array>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"
#include "render/Input.h"

namespace tdw {

class MapChangeButtonUI;
class PlayerCombatOnline;
class PlayerRepairOnline;
class SeaCameraController;

class PlayerHotkeyInput : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(PlayerHotkeyInput);

 public:
  enum class Action { Attack, CancelAttack, Repair, CenterShip, AmmoPanel, QuestTracker, MapChange, Boarding, HarpoonPanel };
  struct Binding {
    Action action;
    const char* id;
    render::Key defaultKey;
  };
  // In the order the keys are checked.
  static constexpr std::array<Binding, 9> Bindings{{
      {Action::Attack, "Attack", render::Key::F},
      {Action::CancelAttack, "CancelAttack", render::Key::PageUp},
      {Action::Repair, "Repair", render::Key::Q},
      {Action::CenterShip, "CenterShip", render::Key::Space},
      {Action::AmmoPanel, "AmmoPanel", render::Key::B},
      {Action::QuestTracker, "QuestTracker", render::Key::T},
      {Action::MapChange, "MapChange", render::Key::G},
      {Action::Boarding, "Boarding", render::Key::R},
      {Action::HarpoonPanel, "HarpoonPanel", render::Key::H},
  }};
  static constexpr const char* kMapChangeAction = "MapChange";

  engine::Handle<PlayerCombatOnline> combat;
  engine::Handle<PlayerRepairOnline> repair;
  engine::Handle<SeaCameraController> cameraController;

  // Found on first use, inactive objects included; looked up again when gone.
  MapChangeButtonUI* mapChangeButton();

 protected:
  void Awake() override;
  void OnStartLocalPlayer() override;
  void Update() override;

 private:
  // False when the rest of the table is skipped for this frame.
  bool Fire(Action action);
  engine::Handle<MapChangeButtonUI> mapChangeButton_;
};

}  // namespace tdw
