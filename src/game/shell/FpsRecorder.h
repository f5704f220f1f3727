#pragma once
// Developer frame-rate recorder: every 5 s a line of frame rates, memory and frame-phase
// times, every 30 s a line of object counts, each to its own CSV file in the application
// data folder; an overlay with the figures (F1) and keys that switch parts of the scene
// off for measurements (F2..F4, F8..F10). Dormant: nothing in the program creates it.
#include <cfloat>
#include <fstream>
#include <map>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/npc/NpcIdentityOnline.h"
#include "render/Rect.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class FpsRecorder : public engine::Component {
 public:
  static constexpr float SampleInterval = 5.0f;
  static constexpr float CountInterval = 30.0f;
  static constexpr const char* FpsHeader =
      "elapsed_s,avg_fps,min_fps,max_fps,mem_mb,update_ms,fixed_ms,late_ms,render_ms,phys2d_ms,gui_ms";
  static constexpr const char* CountsHeader = "elapsed_s,gameobjects,net_spawned,npcs,particles,sprites,top_spawned";
  // The overlay box and its label, in screen pixels from the top-left corner.
  static constexpr render::Rect guiRect{8, 8, 430, 112};
  static constexpr render::Rect guiRectInner{14, 12, 424, 106};

  bool visible = false;
  float smoothedDelta = 0;
  int intervalFrames = 0;
  float intervalTime = 0;
  float intervalMin = FLT_MAX;
  float intervalMax = 0;
  float lastAvg = 0, lastMin = 0, lastMax = 0;
  double elapsed = 0;
  double nextCountSample = CountInterval;
  std::string fpsPath, countsPath;
  std::map<std::string, int> spawnedNameCounts;
  bool ntOff = false, platesOff = false, movOff = false, mapOff = false, rendOff = false, colOff = false;

  // Resident size of this process in MB (bytes / 2^20); 0 where the system does not say.
  static double ResidentMegabytes();
  // The most frequent names first (ties by name), at most `max`, "name:count" joined by " | ".
  static std::string TopNames(const std::map<std::string, int>& counts, size_t max = 6);
  // A spawned object's name as counted: without "(Clone)", trimmed.
  static std::string CleanSpawnName(std::string_view name);

  // The measurement switches.
  void SetMinimapEnabled(bool on);
  void SetNpcRenderersEnabled(bool on);
  void SetNpcCollidersEnabled(bool on);
  // Switches the component of kind T on every computer ship.
  template <typename T> void SetNpcComponentEnabled(bool on) {
    for (NpcIdentityOnline* npc : world().FindObjectsOfType<NpcIdentityOnline>(true))
      for (T* c : npc->gameObject().GetComponents<T>()) c->SetEnabled(on);
  }

  // The overlay's six lines as shown.
  std::string OverlayText() const;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

 private:
  void HandleKeys();
  void WriteFpsLine();
  void WriteCountLine();
  void ShowOverlay(bool on);
  void Close();
  std::ofstream fps_, counts_;
  engine::Handle<engine::GameObject> overlay_;
  engine::Handle<ui::Text> overlayText_;
};

}  // namespace tdw
