#include "game/player/ClientLoginData.h"

#include "engine/GameObject.h"

namespace tdw {

void ClientLoginData::Awake() {
  auto& w = world();
  if (auto* existing = w.GetSingleton<ClientLoginData>(); existing && existing != this) {
    // The login scene is loaded again after every disconnect; the first instance keeps the data.
    w.Destroy(&gameObject());
    return;
  }
  w.SetSingleton<ClientLoginData>(this);
  w.DontDestroyOnLoad(&gameObject());
}

void ClientLoginData::OnDestroy() { world().ClearSingleton<ClientLoginData>(this); }

}  // namespace tdw
