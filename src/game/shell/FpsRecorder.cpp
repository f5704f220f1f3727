/*
 * Measures the frame rate of the running game, logs it to one CSV file and object counts to a
 * second, and lets keys switch parts of the scene off and on meanwhile. Start opens both files and
 * writes their headers. Update then handles the keys, adds the frame to the current interval and
 * writes a line whenever an interval or the separate count schedule is due. The overlay is built
 * when first shown and reads the same fields: the last interval's figures, the smoothed frame time
 * and the switch states.
 */
#include "game/shell/FpsRecorder.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "game/maps/ShipMovement.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/world_icons/WorldNameplateLock.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "physics/Collider2D.h"
#include "render/Input.h"
#include "render/ParticleSystem.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"

namespace tdw {

namespace {

// Counts the object itself and everything below it, so an object without children gives 1.
size_t CountObjects(const engine::GameObject* g) {
  size_t n = 1;
  for (const engine::GameObject* c : g->children()) n += CountObjects(c);
  return n;
}

// Takes the switch's "off" flag, not an "on" flag: true gives the word for off.
const char* Onoff(bool off) { return off ? "KAPALI" : "açık"; }

}  // namespace

// The first two numbers in statm are total and resident size in pages, so 25600 resident pages of
// 4096 bytes give 100 MB. An unreadable file gives 0.
double FpsRecorder::ResidentMegabytes() {
  std::ifstream in("/proc/self/statm");
  long long size = 0, resident = 0;
  if (!(in >> size >> resident)) return 0;
  long page = sysconf(_SC_PAGESIZE);
  return static_cast<double>(resident) * static_cast<double>(page > 0 ? page : 4096) / (1024.0 * 1024.0);
}

std::string FpsRecorder::CleanSpawnName(std::string_view name) {
  std::string s(name);
  // Removes every occurrence, 7 being the length of "(Clone)". The search restarts from the front
  // after each cut, and the string shrinks each time, so the loop ends.
  for (size_t p; (p = s.find("(Clone)")) != std::string::npos;) s.erase(p, 7);
  // isspace is undefined for negative values, so characters are passed as unsigned.
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(static_cast<unsigned char>(s.back()))) s.pop_back();
  size_t start = 0;
  while (start < s.size() && blank(static_cast<unsigned char>(s[start]))) ++start;
  return s.substr(start);
}

std::string FpsRecorder::TopNames(const std::map<std::string, int>& counts, size_t max) {
  std::vector<std::pair<std::string, int>> list(counts.begin(), counts.end());
  // The map hands over the names in sorted order and a stable sort keeps it among equal counts, so
  // the output is repeatable: b:3, a:3, c:5 with max 2 gives "c:5 | a:3".
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::string out;
  for (size_t i = 0; i < list.size() && i < max; ++i) {
    if (i) out += " | ";
    out += list[i].first + ":" + std::to_string(list[i].second);
  }
  return out;
}

void FpsRecorder::Start() {
  const std::string stamp = util::FormatLocal(world().utc().Now(), "yyyyMMdd_HHmmss");
  const auto dir = world().persistentDataPath();
  // With an error code the call reports failure without throwing; a missing directory then shows
  // up when the files fail to open.
  std::error_code ec;
  if (!dir.empty()) std::filesystem::create_directories(dir, ec);
  fpsPath = (dir / ("fps_log_" + stamp + ".csv")).string();
  countsPath = (dir / ("fps_counts_" + stamp + ".csv")).string();
  fps_.open(fpsPath, std::ios::binary | std::ios::trunc);
  counts_.open(countsPath, std::ios::binary | std::ios::trunc);
  if (!fps_ || !counts_) engine::Log::Warning("[FpsRecorder] Günlük dosyası açılamadı: {}", fpsPath);
  // Flushed at once, as each later line is, so a crash of the game does not lose lines already
  // written.
  fps_ << FpsHeader << '\n' << std::flush;
  counts_ << CountsHeader << '\n' << std::flush;
  engine::Log::Info("[FpsRecorder] FPS log: {} | sayım logu: {}  (F1 = overlay aç/kapa)", fpsPath, countsPath);
}

void FpsRecorder::HandleKeys() {
  auto& in = render::Input::Of(world());
  if (in.GetKeyDown(render::Key::F1)) ShowOverlay(!visible);
  if (in.GetKeyDown(render::Key::F8)) {
    // Computer ships' positions travel inside their mover; there is no separate
    // network-transform component here, so this switch only records its state.
    ntOff = !ntOff;
  }
  if (in.GetKeyDown(render::Key::F9)) {
    platesOff = !platesOff;
    // This is a disable flag and takes platesOff as it is, while the setters below take "on" and
    // get the negated state.
    WorldNameplateLock::GlobalDisableIn(world()) = platesOff;
  }
  if (in.GetKeyDown(render::Key::F10)) {
    movOff = !movOff;
    SetNpcComponentEnabled<ShipMovement>(!movOff);
  }
  if (in.GetKeyDown(render::Key::F2)) {
    mapOff = !mapOff;
    SetMinimapEnabled(!mapOff);
  }
  if (in.GetKeyDown(render::Key::F3)) {
    rendOff = !rendOff;
    SetNpcRenderersEnabled(!rendOff);
  }
  if (in.GetKeyDown(render::Key::F4)) {
    colOff = !colOff;
    SetNpcCollidersEnabled(!colOff);
  }
}

void FpsRecorder::Update() {
  HandleKeys();
  const float dt = world().time().unscaledDeltaTime;
  // Written as a negation so that NaN is rejected as well as zero; the rate below divides by dt.
  if (!(dt > 0)) return;
  // The first frame sets the value, later ones move it by 6 percent of the difference: 20 ms
  // smoothed and a 30 ms frame give 20.6 ms.
  smoothedDelta = smoothedDelta <= 0 ? dt : smoothedDelta + (dt - smoothedDelta) * 0.06f;
  ++intervalFrames;
  intervalTime += dt;
  elapsed += dt;
  const float rate = 1.0f / dt;
  intervalMin = std::min(intervalMin, rate);
  intervalMax = std::max(intervalMax, rate);
  if (intervalTime >= SampleInterval) {
    // Frames over time, not the mean of the rates: frames of 10 and 30 ms give 2 / 0.04 = 50,
    // where averaging 100 and 33.3 would give 66.7.
    lastAvg = static_cast<float>(intervalFrames) / intervalTime;
    lastMin = intervalMin;
    lastMax = intervalMax;
    // Prints the last* fields, so they have to be stored before this call.
    WriteFpsLine();
    intervalFrames = 0;
    intervalTime = 0;
    // The extremes start at opposite ends so that the next frame replaces both.
    intervalMin = FLT_MAX;
    intervalMax = 0;
  }
  if (elapsed >= nextCountSample) {
    // Advances from the due time, not from elapsed, so late frames do not shift the schedule.
    // After a pause longer than the interval, the overdue samples follow one per frame.
    nextCountSample += CountInterval;
    WriteCountLine();
  }
  if (visible)
    if (ui::Text* t = overlayText_.Get()) t->text = OverlayText();
}

void FpsRecorder::WriteFpsLine() {
  if (!fps_) return;
  const auto& t = world().frameTimings();
  using engine::TimedPhase;
  // The values must stay in the column order of FpsHeader.
  fps_ << util::Format("{0:0.0},{1:0.0},{2:0.0},{3:0.0},{4:0},{5:0.00},{6:0.00},{7:0.00},{8:0.00},{9:0.00},{10:0.00}",
                       elapsed, lastAvg, lastMin, lastMax, ResidentMegabytes(), t.LastMsOrZero(TimedPhase::Update),
                       t.LastMsOrZero(TimedPhase::FixedUpdate), t.LastMsOrZero(TimedPhase::LateUpdate),
                       t.LastMsOrZero(TimedPhase::Render), t.LastMsOrZero(TimedPhase::Physics),
                       t.LastMsOrZero(TimedPhase::Interface))
       << '\n'
       << std::flush;
}

void FpsRecorder::WriteCountLine() {
  if (!counts_) return;
  size_t objects = 0;
  for (engine::GameObject* root : world().RootObjects()) objects += CountObjects(root);
  // Stays 0, with an empty name list, unless an active server runs in this world.
  size_t netSpawned = 0;
  // Cleared for each sample, since the loop below only adds.
  spawnedNameCounts.clear();
  if (auto* server = world().FindService<net::NetworkServer>(); server && server->active()) {
    netSpawned = server->spawned().size();
    for (const auto& [id, identity] : server->spawned())
      if (identity && identity->Owner()) ++spawnedNameCounts[CleanSpawnName(identity->Owner()->name())];
  }
  const size_t npcs = world().FindObjectsOfType<NpcIdentityOnline>().size();
  const size_t particles = world().FindObjectsOfType<render::ParticleSystem>().size();
  const size_t sprites = world().FindObjectsOfType<render::SpriteRenderer>().size();
  // The name list is quoted so that a comma in an object's name does not split the column.
  counts_ << util::Format("{0:0.0}", elapsed) << ',' << objects << ',' << netSpawned << ',' << npcs << ','
          << particles << ',' << sprites << ",\"" << TopNames(spawnedNameCounts) << "\"\n"
          << std::flush;
}

void FpsRecorder::SetMinimapEnabled(bool on) {
  if (auto* m = world().FindObjectOfType<MinimapController>(true)) m->SetEnabled(on);
}

// Reaches only the ships that exist at the call; one spawned later keeps its own state until the
// next switch. Switching on enables every sprite below each ship, whatever its state was before.
// The colliders below work the same way.
void FpsRecorder::SetNpcRenderersEnabled(bool on) {
  for (NpcIdentityOnline* npc : world().FindObjectsOfType<NpcIdentityOnline>(true))
    for (auto* r : npc->gameObject().GetComponentsInChildren<render::SpriteRenderer>(true)) r->SetEnabled(on);
}

void FpsRecorder::SetNpcCollidersEnabled(bool on) {
  for (NpcIdentityOnline* npc : world().FindObjectsOfType<NpcIdentityOnline>(true))
    for (auto* c : npc->gameObject().GetComponentsInChildren<physics::Collider2D>(true)) c->SetEnabled(on);
}

std::string FpsRecorder::OverlayText() const {
  // Shows 0 until a frame with a positive duration has been measured.
  const int fps = smoothedDelta > 0 ? static_cast<int>(std::lround(1.0f / smoothedDelta)) : 0;
  // Whole seconds for the minutes display: 125.7 becomes 125 and is shown as 2:05.
  const long total = static_cast<long>(elapsed);
  std::string s;
  s += "FPS: " + std::to_string(fps) + "\n";
  s += util::Format("5s avg/min/max: {0:0} / {1:0} / {2:0}\n", lastAvg, lastMin, lastMax);
  s += util::Format("Mem: {0:0} MB   Süre: {1}:{2:00}\n", ResidentMegabytes(), total / 60, total % 60);
  s += std::string("F8 NT:") + Onoff(ntOff) + "  F9 plate:" + Onoff(platesOff) + "  F10 move:" + Onoff(movOff) + "\n";
  s += std::string("F2 minimap:") + Onoff(mapOff) + "  F3 render:" + Onoff(rendOff) + "  F4 collider:" + Onoff(colOff) +
       "\n";
  s += fpsPath;
  return s;
}

void FpsRecorder::ShowOverlay(bool on) {
  visible = on;
  // Built once; later calls only switch the existing canvas on or off.
  if (on && !overlay_) {
    ui::Canvas* canvas = ui::CreateCanvas(world(), "FpsRecorderOverlay", 32000);
    overlay_ = &canvas->gameObject();
    engine::GameObject* box = ui::CreateUiObject(world(), "Box", &canvas->gameObject());
    auto* rt = ui::RectTransform::Of(box);
    // Anchors and pivot sit in the top left corner, where y grows upwards, so the rectangle's
    // downward offset is negated below.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {guiRect.x, -guiRect.y};
    rt->sizeDelta = {guiRect.width, guiRect.height};
    auto* img = box->AddComponent<ui::Image>();
    img->color = {0, 0, 0, 0.65f};
    // Keeps the box from catching clicks meant for the interface beneath it.
    img->raycastTarget = false;
    engine::GameObject* label = ui::CreateUiObject(world(), "Label", &canvas->gameObject());
    auto* lrt = ui::RectTransform::Of(label);
    lrt->anchorMin = lrt->anchorMax = lrt->pivot = {0, 1};
    lrt->anchoredPosition = {guiRectInner.x, -guiRectInner.y};
    lrt->sizeDelta = {guiRectInner.width, guiRectInner.height};
    auto* text = label->AddComponent<ui::Text>();
    text->fontSize = 13;
    text->fontStyle = ui::FontStyle::Bold;
    text->color = render::Color::White();
    text->raycastTarget = false;
    overlayText_ = text;
  }
  if (engine::GameObject* o = overlay_.Get()) o->SetActive(on);
  // Filled here as well, because Update returns before its own refresh on a frame without elapsed
  // time.
  if (on)
    if (ui::Text* t = overlayText_.Get()) t->text = OverlayText();
}

// Called both at quit and on destruction; the open checks make the second call do nothing.
void FpsRecorder::Close() {
  if (fps_.is_open()) {
    fps_.flush();
    fps_.close();
  }
  if (counts_.is_open()) {
    counts_.flush();
    counts_.close();
  }
}

void FpsRecorder::OnApplicationQuit() { Close(); }

void FpsRecorder::OnDestroy() {
  Close();
  // The canvas was created without this object as its parent, so it is destroyed explicitly.
  if (engine::GameObject* o = overlay_.Get()) world().Destroy(o);
}

}  // namespace tdw
