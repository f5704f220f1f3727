#pragma once
// The two- or three-dimensional sea look. Sea maps carry no sprite renderers yet, so
// applying the look has nothing to change; the call sites are in place for when they do.
namespace tdw {

class OnlineSeaMap;

class SeaVisualMode {
 public:
  // Gives one sea map's sea renderers the material of the chosen look; nothing for a
  // missing map or on the headless server.
  static void Apply(OnlineSeaMap* map);
};

}  // namespace tdw
