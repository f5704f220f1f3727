/*
 * Draws falling snow by feeding a particle system by hand, some flakes at a time. Boot makes one
 * object that outlives scene loads, and Awake configures its particle system. LateUpdate then
 * decides each frame whether snow is wanted, rides on the main camera, recomputes the fit when the
 * view has changed and passes the frame time to EmitFor. The fit carries the view's measures to
 * the emission, so it must be current before EmitFor runs.
 */
#include "game/panels/events/WinterSnowEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/events/WinterEventManager.h"
#include "net/NetworkClient.h"
#include "render/Camera.h"
#include "render/ParticleSystem.h"
#include "render/PixelSprite.h"

namespace tdw {

namespace {

bool NearlyEqual(float a, float b) {
  // A millionth of the larger magnitude, about 0.000008 at size 8. The tiny floor lets two zeros
  // pass the strict comparison below.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
  return std::fabs(a - b) < tolerance;
}

// Drawn once per run and shared: the picture never changes.
const std::shared_ptr<render::Sprite>& FlakeSprite() {
  static const std::shared_ptr<render::Sprite> sprite = render::PixelSprite::Draw(
      WinterSnowEffect::kFlakeSize, WinterSnowEffect::kFlakeSize,
      [](int x, int y, int, int) { return render::Color{1, 1, 1, WinterSnowEffect::FlakeAlpha(x, y)}; });
  return sprite;
}

}  // namespace

bool WinterSnowEffect::Enabled() {
  auto* w = engine::World::Current();
  return !w || w->prefs().GetInt(PrefKey, 1) == 1;
}

void WinterSnowEffect::SetEnabled(bool on) {
  auto* w = engine::World::Current();
  if (!w) return;
  w->prefs().SetInt(PrefKey, on ? 1 : 0);
  (void)w->prefs().Save();
}

WinterSnowEffect* WinterSnowEffect::Boot(engine::World& world) {
  if (world.isBatchMode()) return nullptr;
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<WinterSnowEffect>(true)) return existing;
  engine::GameObject* go = world.CreateObject(kObjectName);
  world.DontDestroyOnLoad(go);
  return go->AddComponent<WinterSnowEffect>();
}

float WinterSnowEffect::FlakeAlpha(int x, int y) {
  // 15.5 is the centre of texels 0 to 31. Texel (15, 15) lies 0.71 away, so t is 0.954 and the
  // alpha 232/255; the corner (0, 0) lies 21.9 away and clamps to 0.
  const float d = std::hypot(static_cast<float>(x) - 15.5f, static_cast<float>(y) - 15.5f);
  const float t = std::clamp(1.0f - d / 15.5f, 0.0f, 1.0f);
  return std::floor(t * t * 255.0f) / 255.0f;
}

WinterSnowEffect::Fit WinterSnowEffect::FitFor(float a, float aspect, float nearClip) {
  Fit f;
  f.y = a + 0.5f;
  f.z = std::max(1.0f, nearClip + 1);
  f.scale = std::max(0.3f, a / 6);
  // Lengths are divided by the scale because the emitter works in scaled local space. For a = 8 at
  // 16:9, visible is 28.4 and scale 1.33, so the line is 22.8 wide, with a unit to spare on each
  // side in view units. The 1.2 is the mean fall speed EmitFor draws, which gives a life of 17 /
  // 1.6 = 10.6 seconds.
  const float visible = 2 * a * aspect;
  f.boxWidth = (visible + 2) / f.scale;
  const float life = (2 * a + 1) / (1.2f * f.scale);
  f.lifetimeMin = 0.8f * life;
  f.lifetimeMax = 1.15f * life;
  // From a = 1.8 upwards the scale cancels the zoom and the rate is 16.8 times the aspect, 29.9 at
  // 16:9.
  f.rate = std::clamp(visible / f.scale * 1.4f, 12.0f, 85.0f);
  return f;
}

void WinterSnowEffect::Awake() { Build(); }

void WinterSnowEffect::Build() {
  auto* p = GetComponent<render::ParticleSystem>();
  if (!p) p = gameObject().AddComponent<render::ParticleSystem>();
  p->Stop(true);
  p->looping = true;
  p->playOnAwake = false;
  // Emitted here along the line above the view; the system only moves and draws them.
  p->emissionEnabled = false;
  // Flakes live in the emitter's space, so they travel with the camera when it pans.
  p->simulateInWorldSpace = false;
  p->maxParticles = kMaxParticles;
  p->colorOverLifetime = render::LifeGradient({{0, render::Color::White()}, {1, render::Color::White()}},
                                              {{0, 0}, {0.1f, 1}, {0.85f, 1}, {1, 0}});
  // A slow sideways drift, so the flakes do not fall in straight lines.
  p->noise = render::NoiseField{.enabled = true, .strength = kNoiseStrength, .frequency = kNoiseFrequency,
                                .scrollSpeed = kNoiseScrollSpeed};
  p->sortingOrder = kSortingOrder;
  p->sprite = FlakeSprite();
  ps = p;
  // A usable fit until the first LateUpdate with snow, which replaces it because lastOrtho is
  // still -1.
  fit = FitFor(kPerspectiveSize, 16.0f / 9.0f, 0.3f);
}

bool WinterSnowEffect::Wanted() const {
  engine::World& w = world();
  if (!Enabled() || !WinterEventManager::ClientActive()) return false;
  auto* client = w.FindService<net::NetworkClient>();
  return client && client->isConnected() && render::Camera::Main(w);
}

bool WinterSnowEffect::Snowing() const {
  const auto* p = ps.Get();
  return p && p->isPlaying();
}

void WinterSnowEffect::LateUpdate() {
  render::ParticleSystem* p = ps.Get();
  if (!p) return;
  if (!Wanted()) {
    if (p->isAlive()) p->Stop(true);
    emitAccumulator_ = 0;
    return;
  }
  render::Camera* cam = render::Camera::Main(world());
  if (cam != boundCam.Get()) {
    gameObject().SetParent(&cam->gameObject(), false);
    transform().localEulerAngles = {0, 0, 0};
    boundCam = cam;
    // No real view has size -1, so a new camera always gets a fresh fit below.
    lastOrtho = -1;
  }
  const float a = cam->orthographic ? cam->orthographicSize : kPerspectiveSize;
  const float aspect = cam->aspect();
  if (!NearlyEqual(a, lastOrtho) || !NearlyEqual(aspect, lastAspect)) {
    lastOrtho = a;
    lastAspect = aspect;
    fit = FitFor(a, aspect, cam->nearClipPlane);
    transform().localPosition = {0, fit.y, fit.z};
    transform().localScale = {fit.scale, fit.scale, fit.scale};
  }
  if (!p->isPlaying()) p->Play();
  EmitFor(world().time().deltaTime);
}

void WinterSnowEffect::EmitFor(float dt) {
  render::ParticleSystem* p = ps.Get();
  if (!p || dt <= 0) return;
  // Fractions carry over between frames: 29.9 flakes a second at 0.016 s adds 0.48, so the third
  // frame emits one and keeps 0.43.
  emitAccumulator_ += fit.rate * dt;
  auto& rng = rng_;
  while (emitAccumulator_ >= 1) {
    emitAccumulator_ -= 1;
    render::EmitParams e;
    e.position = {rng.Range(-fit.boxWidth / 2, fit.boxWidth / 2), rng.Range(-0.25f, 0.25f)};
    e.velocity = {rng.Range(-0.35f, 0.25f), rng.Range(-1.6f, -0.8f)};
    // The object's scale grows the flakes with the view.
    e.size = rng.Range(0.04f, 0.11f) * fit.scale;
    e.lifetime = rng.Range(fit.lifetimeMin, fit.lifetimeMax);
    e.color = render::Color::Lerp(render::Color{1, 1, 1, 0.55f}, render::Color{0.92f, 0.97f, 1, 0.95f}, rng.Value());
    // When the system takes no more, the loop ends and the flakes still owed stay in the
    // accumulator for the next frame.
    if (!p->Emit(e)) break;
  }
}

}  // namespace tdw
