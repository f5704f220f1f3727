/*
 * Draws diagonal grid lines over the sea with one camera-sized quad and a small repeating texture.
 * Switching the lines on subscribes to placed sea maps; the first that passes the checks creates
 * the overlay, which then follows the camera. State kept per world holds the switch, the
 * subscription and a handle to the live overlay. The saved user preference is separate: it hides
 * the quad but does not prevent its creation.
 */
#include "game/maps/view/SeaMapPicture.h"
#include "game/maps/view/IsoGridOverlay.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/maps/IsoSeaGrid.h"
#include "game/maps/MapViewEvents.h"
#include "game/maps/OnlineSeaMap.h"
#include "game/common/DedicatedServer.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"
#include "render/Texture.h"
#include "render/TiledQuadRenderer.h"

namespace tdw {

using engine::Vec2;
using engine::Vec3;

namespace {

struct OverlayState {
  bool showLines = false;
  engine::Handle<IsoGridOverlay> instance;
  // While the lines are shown, every sea map that starts makes the overlay (once).
  ViewSubscription seaPlaced;
};

}  // namespace

bool IsoGridOverlay::ShowLines(const engine::World& world) {
  const auto* s = world.FindService<OverlayState>();
  return s && s->showLines;
}

// Repeated calls with true keep the one subscription. Turning it off stops later maps from making
// an overlay but does not remove one that exists.
void IsoGridOverlay::SetShowLines(engine::World& world, bool on) {
  auto& state = world.Service<OverlayState>();
  state.showLines = on;
  if (!on) {
    state.seaPlaced.Reset();
  } else if (!state.seaPlaced.Active()) {
    state.seaPlaced = ViewEvent<SeaMapPlaced>::Subscribe(world, [&world](const SeaMapPlaced& e) {
      EnsureCreated(world, e.map ? SeaMapPicture::Of(*e.map) : nullptr);
    });
  }
}

IsoGridOverlay* IsoGridOverlay::Instance(const engine::World& world) {
  const auto* s = world.FindService<OverlayState>();
  return s ? s->instance.Get() : nullptr;
}

void IsoGridOverlay::EnsureCreated(engine::World& world, render::SpriteRenderer* sea) {
  // A live instance ends the call here, so later sea maps add no second overlay; the object is
  // kept across scene loads, so this holds after a scene change too.
  if (!ShowLines(world) || Instance(world) || DedicatedServer::ActiveIn(world) || !IsoSeaGrid::Enabled(world)) return;
  auto* go = world.CreateObject(ObjectName);
  world.DontDestroyOnLoad(go);
  auto* overlay = go->AddComponent<IsoGridOverlay>();
  world.Service<OverlayState>().instance = engine::Handle<IsoGridOverlay>(overlay);
  overlay->Build(sea);
}

bool IsoGridOverlay::UserEnabled(engine::World& world) { return world.prefs().GetInt(PrefKey, 1) == 1; }

void IsoGridOverlay::SetUserEnabled(engine::World& world, bool on) {
  world.prefs().SetInt(PrefKey, on ? 1 : 0);
  world.prefs().Save();
  // With no overlay alive only the preference changes; Build reads it when one is made.
  if (auto* o = Instance(world); o && o->Quad()) o->Quad()->forceRenderingOff = !on;
}

std::shared_ptr<render::Texture> IsoGridOverlay::MakeTexture() {
  constexpr int n = TextureSize;
  auto tex = render::Texture::Create(n, n, render::FilterMode::Bilinear, render::WrapMode::Repeat);
  tex->name = TextureName;
  const float h = static_cast<float>(n);
  const float s = h / static_cast<float>(n);
  const float g = std::sqrt(s * s + 1.0f);
  const auto r = static_cast<uint8_t>(LineColor.r * 255.0f);
  const auto gr = static_cast<uint8_t>(LineColor.g * 255.0f);
  const auto b = static_cast<uint8_t>(LineColor.b * 255.0f);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float o = static_cast<float>(y) + 0.5f;
      const float t = s * (static_cast<float>(x) + 0.5f);
      float d = std::numeric_limits<float>::infinity();
      // The lines one tile to either side are measured too, so the pattern joins up at the edges
      // when the texture repeats.
      for (const float k : {-h, 0.0f, h}) {
        d = std::min(d, std::fabs(o - t - k) / g);
        d = std::min(d, std::fabs(o + t - h - k) / g);
      }
      // d is in texels: full strength up to 0.35, clear from 1.35. At x = 1, y = 0 the nearest
      // line is about 0.71 away, giving 0.64.
      const float a = std::min(1.0f, std::max(0.0f, 1.35f - d));
      tex->SetPixel32(x, y, {r, gr, b, static_cast<uint8_t>(a * LineColor.a * 255.0f)});
    }
  tex->Apply();
  return tex;
}

void IsoGridOverlay::Build(render::SpriteRenderer* sea) {
  auto* quad = gameObject().AddComponent<render::TiledQuadRenderer>();
  quad->texture = MakeTexture();
  if (sea) {
    quad->sortingLayer = sea->sortingLayer;
    // A sea picture at -1000 puts the lines at -999, still under islands at -900.
    quad->sortingOrder = sea->sortingOrder + 1;
  }
  quad->forceRenderingOff = !UserEnabled(world());
  mr_ = engine::Handle<render::TiledQuadRenderer>(quad);
}

void IsoGridOverlay::LateUpdate() {
  render::TiledQuadRenderer* quad = mr_.Get();
  if (!quad || quad->forceRenderingOff) return;
  if (!cam_) cam_ = engine::Handle<render::Camera>(render::Camera::Main(world()));
  render::Camera* cam = cam_.Get();
  if (!cam) return;
  const Vec3 pos = cam->transform().position();
  const float ortho = cam->orthographicSize;
  const float aspect = cam->aspect();
  const Vec3 moved = pos - lastCamPos_;
  const float d2 = moved.x * moved.x + moved.y * moved.y + moved.z * moved.z;
  // A still view needs no refit. d2 is a squared distance, so 1e-10 stands for a move of 0.00001
  // units.
  if (d2 < 1e-10f && std::fabs(ortho - lastOrtho_) < 1e-6f && std::fabs(aspect - lastAspect_) < 1e-6f) return;
  lastCamPos_ = pos;
  lastOrtho_ = ortho;
  lastAspect_ = aspect;
  // orthographicSize is half the view's height, and one unit is added on each side: size 5 with
  // aspect 1.6 reaches 9 units sideways and 6 up and down.
  const float hw = ortho * aspect + 1.0f, hh = ortho + 1.0f;
  const float l = pos.x - hw, r = pos.x + hw, b = pos.y - hh, t = pos.y + hh;
  quad->corners[0] = {l, b, 0};
  quad->corners[1] = {l, t, 0};
  quad->corners[2] = {r, t, 0};
  quad->corners[3] = {r, b, 0};
  // Texture coordinates twice the world position: one tile covers 0.5 x 0.5 units, and its
  // diagonals fall on the lattice lines x - y = 0.5 v and x + y = 0.5 u.
  quad->uv = render::Rect::MinMax(l / TileW, b / TileH, r / TileW, t / TileH);
}

void IsoGridOverlay::OnDestroy() {
  // The handle is cleared only while it still points to this overlay, so another one's entry is
  // kept.
  if (auto* s = world().FindService<OverlayState>(); s && s->instance.Get() == this) s->instance.Reset();
}

}  // namespace tdw
