#pragma once
// The flat or three-dimensional sea look, a client preference ("Graphics_Sea3D"): read from
// the preferences store on first use and kept per world afterwards. The ships' wakes read it
// here; the shell's SeaVisualMode dresses the sea maps in it.
namespace tdw::engine {
class World;
}

namespace tdw {

class SeaLookSetting {
 public:
  static constexpr const char* PrefKey = "Graphics_Sea3D";

  static bool Is3D(engine::World& world);
  // Keeps the new value, stores it and saves the store.
  static void Set3D(engine::World& world, bool on);
};

}  // namespace tdw
