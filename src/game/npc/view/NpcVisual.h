#pragma once
// A computer-ship template's fixed picture by kind: when the ship starts on a client, its own
// sprite renderer shows the entry of `sprites` at the NpcBrain's `npcType`, clamped into the
// list.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Handle.h"
#include "net/NetworkBehaviour.h"
#include "render/Sprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {

class NpcVisual : public net::NetworkBehaviour {
  TDW_NETWORK_BEHAVIOUR(NpcVisual);

 public:
  std::vector<std::shared_ptr<render::Sprite>> sprites;

  // The entry shown for a kind number: clamped to the list, none for an empty list.
  static std::shared_ptr<render::Sprite> SpriteFor(const std::vector<std::shared_ptr<render::Sprite>>& sprites,
                                                   int32_t npcType);
  render::SpriteRenderer* Renderer() const { return sr_.Get(); }

  void OnStartClient() override;

 private:
  engine::Handle<render::SpriteRenderer> sr_;
};

}  // namespace tdw
