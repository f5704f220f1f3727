/*
 * Holds named drawing parameters together with the name of an effect, and routes draws to that
 * effect. Load fills a material from JSON through the same setters other code uses, so each real
 * change raises the version. Effects maps names to implementations per world; DrawWithMaterial
 * looks the name up on every draw, so an effect may be registered after the material was made.
 */
#include "render/Material.h"

#include <atomic>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "render/Camera.h"

namespace tdw::render {

namespace {
// Atomic, so materials created on different threads still get different ids.
std::atomic<uint64_t> gNextMaterialId{1};
}  // namespace

Effects& Effects::Of(engine::World& world) { return world.Service<Effects>(); }

void Effects::Register(std::string name, std::shared_ptr<Effect> effect) {
  // Null effects are refused, so an entry found later can be used without a check. An existing
  // name is replaced.
  if (name.empty() || !effect) return;
  effects_[std::move(name)] = std::move(effect);
}

void Effects::Unregister(std::string_view name) {
  if (auto it = effects_.find(name); it != effects_.end()) effects_.erase(it);
}

// The map keeps its share of the effect; don't hold the pointer past an Unregister or a new
// Register of that name.
Effect* Effects::Find(std::string_view name) const {
  auto it = effects_.find(name);
  return it == effects_.end() ? nullptr : it->second.get();
}

Material::Material(std::string effect) : effect_(std::move(effect)), id_(gNextMaterialId++) {}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  // A copy needs its own id, or it could not be told apart from its source.
  m->id_ = gNextMaterialId++;
  return m;
}

// Uses the same lookup as DrawWithMaterial, so false means that drawing would be refused.
bool Material::IsSupported(engine::World& world) const {
  if (effect_.empty()) return true;
  auto* fx = world.FindService<Effects>();
  return fx && fx->Find(effect_);
}

// The result points into the list, and adding a parameter may move the entries, so read it at
// once.
template <typename T> const T* Material::FindIn(const Params<T>& p, std::string_view key) {
  for (const auto& [k, v] : p)
    if (k == key) return &v;
  return nullptr;
}

template <typename T> void Material::SetIn(Params<T>& p, std::string_view key, T value) {
  for (auto& [k, v] : p)
    if (k == key) {
      // Setting an equal value leaves the version alone. Textures compare by pointer, so changed
      // pixels in the same texture don't count.
      if (!(v == value)) {
        v = std::move(value);
        ++version_;
      }
      return;
    }
  p.emplace_back(std::string(key), std::move(value));
  ++version_;
}

bool Material::HasFloat(std::string_view key) const { return FindIn(floats_, key) != nullptr; }
float Material::GetFloat(std::string_view key, float fallback) const {
  const float* v = FindIn(floats_, key);
  return v ? *v : fallback;
}
void Material::SetFloat(std::string_view key, float value) { SetIn(floats_, key, value); }

bool Material::HasVector(std::string_view key) const { return FindIn(vectors_, key) != nullptr; }
Vec4 Material::GetVector(std::string_view key, Vec4 fallback) const {
  const Vec4* v = FindIn(vectors_, key);
  return v ? *v : fallback;
}
void Material::SetVector(std::string_view key, Vec4 value) { SetIn(vectors_, key, value); }

bool Material::HasTexture(std::string_view key) const { return FindIn(textures_, key) != nullptr; }
std::shared_ptr<Texture> Material::GetTexture(std::string_view key) const {
  const auto* v = FindIn(textures_, key);
  // Null can mean a missing key or a stored null; HasTexture tells them apart.
  return v ? *v : nullptr;
}
void Material::SetTexture(std::string_view key, std::shared_ptr<Texture> texture) {
  SetIn(textures_, key, std::move(texture));
}

std::shared_ptr<Material> Material::Load(engine::World& world, std::string_view path) {
  std::string file(path);
  // "ui/glow" becomes "ui/glow.material", while a path with any extension is kept.
  if (!std::filesystem::path(file).has_extension()) file += ".material";
  auto text = engine::Resources::LoadText(world, file);
  if (!text) {
    engine::Log::Warning("[Material] Materyal bulunamadı: {}", path);
    return nullptr;
  }
  // Exceptions are switched off, so broken JSON comes back as a discarded value.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  // The type of effect is checked here because value() below throws on a non-string.
  if (j.is_discarded() || !j.is_object() || (j.contains("effect") && !j["effect"].is_string())) {
    engine::Log::Warning("[Material] Materyal okunamadı: {}", file);
    return nullptr;
  }
  auto m = std::make_shared<Material>(j.value("effect", std::string()));
  m->name = std::filesystem::path(std::string(path)).stem().string();
  // One bad entry rejects the whole material, but only after the loops have run.
  bool ok = true;
  if (auto it = j.find("floats"); it != j.end() && it->is_object()) {
    for (auto& [k, v] : it->items()) {
      if (v.is_number()) m->SetFloat(k, v.get<float>());
      else ok = false;
    }
  }
  if (auto it = j.find("vectors"); it != j.end() && it->is_object()) {
    for (auto& [k, v] : it->items()) {
      if (!v.is_array() || v.empty() || v.size() > 4) {
        ok = false;
        continue;
      }
      // Missing components stay 0: [1, 2] becomes (1, 2, 0, 0).
      float c[4] = {0, 0, 0, 0};
      for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is_number()) c[i] = v[i].get<float>();
        else ok = false;
      }
      m->SetVector(k, {c[0], c[1], c[2], c[3]});
    }
  }
  if (auto it = j.find("textures"); it != j.end() && it->is_object()) {
    for (auto& [k, v] : it->items()) {
      auto resolved = v.is_string() ? engine::Resources::Resolve(world, v.get<std::string>()) : std::nullopt;
      auto tex = resolved ? Texture::LoadShared(*resolved) : nullptr;
      if (tex) m->SetTexture(k, std::move(tex));
      else ok = false;
    }
  }
  if (!ok) {
    engine::Log::Warning("[Material] Materyalde geçersiz değer: {}", file);
    return nullptr;
  }
  return m;
}

// Without a material or effect name the triangles go straight to the renderer.
bool DrawWithMaterial(Renderer& renderer, const Camera& camera, const Material* material, const Texture* texture,
                      std::span<const Vertex> vertices, std::span<const int> indices,
                      const engine::GameObject* object) {
  if (!material || material->effect().empty()) {
    renderer.DrawTriangles(texture, vertices, indices);
    return true;
  }
  auto* fx = camera.world().FindService<Effects>();
  Effect* effect = fx ? fx->Find(material->effect()) : nullptr;
  // Nothing has been drawn at this point; false lets the caller react to an unknown effect.
  if (!effect) return false;
  effect->Draw({renderer, camera, *material, texture, vertices, indices, object});
  return true;
}

}  // namespace tdw::render
