/*
 * Runs the fog from a single persistent object: Awake registers the effects, clones the material
 * and adds a hidden quad, and Frame, called from LateUpdate, decides each time whether that quad
 * shows. When it does, Frame fits it to the camera's view and writes the ship's position and the
 * clear radius into the material, from which the effect builds its mask. The on/off setting lives
 * in a per-world service apart from the component, so it can be read and changed while no fog
 * object exists. The noise texture is computed here from a fixed seed and shared by all worlds.
 */
#include "game/shell/FogOfWar.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "game/maps/ShipMovement.h"
#include "game/common/DedicatedServer.h"
#include "game/shell/FogOfWarEffect.h"
#include "game/shell/LookoutVision.h"
#include "game/shell/SeaLookEffect.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "render/QuadRenderer.h"
#include "render/Texture.h"
#include "util/Rounding.h"

namespace tdw {

namespace {
struct FogSetting {
  int cachedEnabled = -1;  // -1 not read yet, 0 off, 1 on
};

engine::GameObject* LocalShip(engine::World& world) {
  auto* client = world.FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->localPlayer() : nullptr;
  return id ? id->Owner() : nullptr;
}

float Smooth01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void RegisterShellEffects(engine::World& world) {
  auto& effects = render::Effects::Of(world);
  // An effect already registered is kept, along with the mask it has built, instead of being
  // replaced by an empty one.
  if (!effects.Find(FogOfWar::kEffectName)) effects.Register(FogOfWar::kEffectName, std::make_shared<FogOfWarEffect>());
  if (!effects.Find(SeaLookEffect::kEffectName))
    effects.Register(SeaLookEffect::kEffectName, std::make_shared<SeaLookEffect>());
}

// --- setting ---

bool FogOfWar::EnabledIn(engine::World& world) {
  auto& s = world.Service<FogSetting>();
  // Only a stored 1 counts as on. After this first read the preference is not looked at again, so
  // changes have to go through SetEnabledIn.
  if (s.cachedEnabled < 0) s.cachedEnabled = world.prefs().GetInt(PrefKey, 1) == 1 ? 1 : 0;
  return s.cachedEnabled == 1;
}

void FogOfWar::SetEnabledIn(engine::World& world, bool on) {
  world.Service<FogSetting>().cachedEnabled = on ? 1 : 0;
  world.prefs().SetInt(PrefKey, on ? 1 : 0);
  world.prefs().Save();
}

bool FogOfWar::Enabled() {
  auto* w = engine::World::Current();
  return w && EnabledIn(*w);
}

void FogOfWar::SetEnabled(bool on) {
  if (auto* w = engine::World::Current()) SetEnabledIn(*w, on);
}

// --- noise ---

std::vector<uint8_t> FogOfWar::NoiseBytes(int n, uint64_t seed) {
  n = std::max(1, n);
  constexpr int kOctaves = 4;
  constexpr float kWeights[kOctaves] = {0.5f, 0.25f, 0.125f, 0.0625f};
  // The sum of the four weights; dividing by it brings the blended value back to the range 0 to 1.
  constexpr float kWeightSum = 0.9375f;
  // One generator feeds all four grids in turn, so the picture depends on the order and number of
  // draws: resizing one grid changes every later one too.
  engine::Random rng(seed);
  std::vector<float> grids[kOctaves];
  int cells[kOctaves];
  for (int k = 0; k < kOctaves; ++k) {
    cells[k] = 6 << k;
    grids[k].resize(static_cast<size_t>(cells[k]) * cells[k]);
    for (float& v : grids[k]) v = rng.Value();  // row by row, x fastest
  }
  std::vector<uint8_t> out(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y) {
    const float v = static_cast<float>(y) / static_cast<float>(n);
    for (int x = 0; x < n; ++x) {
      const float u = static_cast<float>(x) / static_cast<float>(n);
      float sum = 0;
      for (int k = 0; k < kOctaves; ++k) {
        const int g = cells[k];
        // Position in grid cells. With n = 256 and the 6-cell grid, x = 255 gives cx = 5.977, so
        // x0 = 5 and the right-hand corner is column 6 % 6 = 0.
        const float cx = u * static_cast<float>(g), cy = v * static_cast<float>(g);
        const int x0 = static_cast<int>(std::floor(cx)), y0 = static_cast<int>(std::floor(cy));
        const float sx = Smooth01(cx - static_cast<float>(x0)), sy = Smooth01(cy - static_cast<float>(y0));
        // Corners wrap, so the last column blends into the first: the picture tiles.
        const int xa = x0 % g, xb = (x0 + 1) % g, ya = y0 % g, yb = (y0 + 1) % g;
        const auto& G = grids[k];
        auto at = [&](int gx, int gy) { return G[static_cast<size_t>(gy) * g + gx]; };
        const float bottom = std::lerp(at(xa, ya), at(xb, ya), sx);
        const float top = std::lerp(at(xa, yb), at(xb, yb), sx);
        sum += kWeights[k] * std::lerp(bottom, top, sy);
      }
      const float value = sum / kWeightSum;
      out[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(std::clamp(util::RoundToInt(value * 255.0f), 0, 255));
    }
  }
  return out;
}

std::shared_ptr<render::Texture> FogOfWar::CreateNoiseTexture(int n) {
  auto tex = render::Texture::CreateR8(n, n, render::FilterMode::Bilinear, render::WrapMode::Repeat);
  tex->name = "FogOfWarNoise";
  tex->mutableBytes() = NoiseBytes(n);
  tex->Apply();
  return tex;
}

namespace {
// The noise is the same for every world: made once and shared by the process. The fog
// effect samples it on the processor, so its pixels stay after the upload.
std::shared_ptr<render::Texture> SharedNoise() {
  // Built on the first call, so a process that never gets as far as using a fog material does not
  // pay for the noise.
  static const std::shared_ptr<render::Texture> noise = FogOfWar::CreateNoiseTexture(FogOfWar::kNoiseSize);
  return noise;
}
}  // namespace

// --- fog ---

void FogOfWar::Bootstrap(engine::World& world) {
  if (world.isBatchMode() || world.GetSingleton<FogOfWar>()) return;
  engine::GameObject* go = world.CreateObject(kObjectName);
  world.DontDestroyOnLoad(go);
  go->AddComponent<FogOfWar>();
}

void FogOfWar::Awake() {
  engine::World::Scope scope(world());
  world().SetSingleton<FogOfWar>(this);
  RegisterShellEffects(world());
  auto loaded = render::Material::Load(world(), MaterialPath);
  if (!loaded || !loaded->IsSupported(world())) {
    engine::Log::Warning("[FogOfWar] Sis materyali yok ya da bu cihazda desteklenmiyor — savaş sisi kapalı.");
    // Frame is public and can be called on a disabled component, so it needs its own flag:
    // material_ and meshRenderer_ stay null from here on.
    broken_ = true;
    Component::SetEnabled(false);  // (the unqualified name is the fog setting)
    return;
  }
  // A private copy, so the centre and radius written each frame do not end up in the loaded
  // material.
  material_ = loaded->Clone();
  material_->SetTexture("_NoiseTex", SharedNoise());
  auto* quad = gameObject().AddComponent<render::QuadRenderer>();
  quad->material = material_;
  quad->sortingOrder = sortingOrder;
  quad->SetEnabled(false);
  meshRenderer_ = quad;
}

void FogOfWar::OnDestroy() { world().ClearSingleton<FogOfWar>(this); }

// The mask reaches full fog at radius + edge noise + softness, so matching subtracts both to put
// that outer rim at the fade distance. Base 20, bonus 0, softness 1.5 and noise 1 give 17.5, and
// 17.5 + 1 + 1.5 is 20 again. Without matching, visionRadius is the inner circle and the soft edge
// lies outside it.
float FogOfWar::ClearRadiusFor(bool matching, float visionRadius, float baseDistance, float bonusWorld,
                               float edgeSoftness, float edgeNoise) {
  if (!matching) return visionRadius + bonusWorld;
  return std::max(0.1f, baseDistance + bonusWorld - edgeSoftness - edgeNoise);
}

float FogOfWar::ClearRadius() const {
  engine::World& w = world();
  const float bonus = LookoutVision::BonusWorldIn(w);
  ShipMovement* mover = targetMovement_.Get();
  // A ship without a mover, or with its distance fade off, falls back to the fixed visionRadius.
  const bool matching = matchEntityVisibility && mover && mover->enableDistanceFade;
  float edgeNoise = 0;
  if (matching && material_ && material_->HasFloat("_EdgeNoise"))
    edgeNoise = std::max(0.0f, material_->GetFloat("_EdgeNoise"));
  return ClearRadiusFor(matching, visionRadius, matching ? LookoutVision::LocalBaseDistanceIn(w) : 0.0f, bonus,
                        edgeSoftness, edgeNoise);
}

void FogOfWar::LateUpdate() { Frame(); }

void FogOfWar::Frame() {
  if (broken_ || DedicatedServer::DisableIfDedicated(this)) return;
  engine::World& w = world();
  engine::GameObject* ship = LocalShip(w);
  render::Camera* c = cam.Get();
  // A camera assigned from outside is kept as long as it is active; otherwise the main camera is
  // looked up and remembered.
  if (!c || !c->isActiveAndEnabled()) {
    c = render::Camera::Main(w);
    cam = c;
  }
  // The quad is sized from orthographicSize, which describes the view only for an orthographic
  // camera.
  const bool show = EnabledIn(w) && ship && c && c->orthographic;
  render::QuadRenderer* quad = meshRenderer_.Get();
  if (!quad) return;
  if (quad->enabled() != show) quad->SetEnabled(show);
  if (!show) return;

  // Cover the whole view with a margin, just in front of the camera.
  const engine::Vec3 cp = c->transform().position();
  const float s = c->orthographicSize;
  auto& t = transform();
  // One unit beyond the near plane, so the quad is not clipped: a camera at z = -10 with a near
  // plane of 0.3 puts it at -8.7.
  t.SetPosition({cp.x, cp.y, cp.z + c->nearClipPlane + 1.0f});
  t.SetRotationZ(0);
  // orthographicSize is half the view's height. With s = 5 and aspect 2 the view is 20 x 10 and
  // the quad 23 x 11.
  t.localScale = {(2 * s + 1) * c->aspect() + 1, 2 * s + 1, 1};

  // The mover is looked up only when the ship changes. This must come before ClearRadius below,
  // which reads targetMovement_.
  if (cachedTarget_.Get() != ship) {
    cachedTarget_ = ship;
    targetMovement_ = ship->GetComponent<ShipMovement>();
  }
  const engine::Vec3 sp = ship->transform().position();
  material_->SetVector("_Center", {sp.x, sp.y, 0, 0});
  material_->SetFloat("_Radius", ClearRadius());
  material_->SetFloat("_Softness", edgeSoftness);
  if (quad->sortingOrder != sortingOrder) quad->sortingOrder = sortingOrder;
}


}  // namespace tdw
