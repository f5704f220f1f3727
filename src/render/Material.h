#pragma once
// Materials: a named effect plus named parameters (floats, 4-vectors, textures) that the
// effect reads when it draws. Effects are drawing procedures registered per world with
// Effects::Of(world); a material whose effect is not registered there is unsupported on
// that world's device, and the drawables fall back (sprites draw plainly, effect quads
// draw nothing). An empty effect name is the plain textured drawing, always supported.
//
// Material files are JSON resources under the data folder ("FogOfWar/FogOfWar" reads
// "FogOfWar/FogOfWar.material"):
//   { "effect": "FogOfWar", "floats": { "_EdgeNoise": 0.3 },
//     "vectors": { "_Color": [0, 0, 0, 0.8] }, "textures": { "_MainTex": "Sea/water.png" } }
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/Renderer.h"

namespace tdw::engine {
class World;
class GameObject;
}  // namespace tdw::engine

namespace tdw::render {

class Camera;
class Material;

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vec4&) const = default;
};

// One draw handed to an effect: the drawable's geometry in screen pixels, its own texture
// (the sprite's; may be null) and the camera it is drawn for.
struct EffectDraw {
  Renderer& renderer;
  const Camera& camera;
  const Material& material;
  const Texture* texture;
  std::span<const Vertex> vertices;
  std::span<const int> indices;
  const engine::GameObject* object;
};

class Effect {
 public:
  virtual ~Effect() = default;
  virtual void Draw(const EffectDraw& draw) = 0;
};

// The effects a world's device can draw.
class Effects {
 public:
  static Effects& Of(engine::World& world);
  void Register(std::string name, std::shared_ptr<Effect> effect);
  void Unregister(std::string_view name);
  Effect* Find(std::string_view name) const;

 private:
  std::map<std::string, std::shared_ptr<Effect>, std::less<>> effects_;
};

class Material {
 public:
  explicit Material(std::string effect = {});

  // Reads the material resource at `path` (".material" is added when the path has no
  // extension); null, with a warning, when it is missing or malformed. Every call reads a
  // new material.
  static std::shared_ptr<Material> Load(engine::World& world, std::string_view path);
  // A copy with its own parameters (textures are shared).
  std::shared_ptr<Material> Clone() const;

  std::string name;
  const std::string& effect() const { return effect_; }
  // Whether this world's device can draw it: no effect, or one registered there.
  bool IsSupported(engine::World& world) const;

  bool HasFloat(std::string_view key) const;
  float GetFloat(std::string_view key, float fallback = 0) const;
  void SetFloat(std::string_view key, float value);
  bool HasVector(std::string_view key) const;
  Vec4 GetVector(std::string_view key, Vec4 fallback = {}) const;
  void SetVector(std::string_view key, Vec4 value);
  bool HasTexture(std::string_view key) const;
  std::shared_ptr<Texture> GetTexture(std::string_view key) const;
  void SetTexture(std::string_view key, std::shared_ptr<Texture> texture);

  // Grows with every parameter change that alters a value, so effects can keep work
  // derived from the parameters until they change.
  uint64_t version() const { return version_; }
  // Tells materials apart (copies get their own).
  uint64_t id() const { return id_; }

 private:
  template <typename T> using Params = std::vector<std::pair<std::string, T>>;
  template <typename T> static const T* FindIn(const Params<T>& p, std::string_view key);
  template <typename T> void SetIn(Params<T>& p, std::string_view key, T value);

  std::string effect_;
  Params<float> floats_;
  Params<Vec4> vectors_;
  Params<std::shared_ptr<Texture>> textures_;
  uint64_t version_ = 1;
  uint64_t id_;
};

// Draws geometry with a material: through its effect when registered, plainly (its own
// texture, vertex colours) when the material is null or has no effect. Returns false and
// draws nothing when the effect is not registered on this world.
bool DrawWithMaterial(Renderer& renderer, const Camera& camera, const Material* material, const Texture* texture,
                      std::span<const Vertex> vertices, std::span<const int> indices,
                      const engine::GameObject* object);

}  // namespace tdw::render
