#pragma once
// Floating numbers over ships on the clients: a damage number per hit (red, orange with
// powder, cyan on a shield; criticals larger, higher and drifting aside) and a green number
// per heal. Numbers are pooled per kind; at most 96 idle ones are kept per pool. The heal
// numbers of the item inventory reach the scene's first spawner through its view event.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"
#include "render/Sprite.h"
#include "ui/Text.h"

namespace tdw {

// Raised on the client for every damage number shown (not for heals).
struct PopupShown {
  int damage;
};

class DamagePopup;
using DamagePopupPool = std::vector<engine::Handle<DamagePopup>>;

class DamagePopup : public engine::Component {
 public:
  static constexpr float PowderBaseLocalX = -5.0f;
  static constexpr float ShieldBaseLocalX = 5.0f;
  static constexpr size_t kMaxIdlePerPool = 96;

  engine::Handle<ui::Text> damageText;
  render::Color normalColor{1, 0, 0, 1};
  render::Color powderColor{1, 0.45f, 0, 1};
  render::Color shieldColor{0.2f, 1, 1, 1};
  float criticalFontScale = 1.6f;
  float criticalMoveAngle = 35;
  float lifeTime = 1;
  float moveSpeed = 1.5f;

  engine::Handle<engine::GameObject> powderIconRuntime;
  engine::Handle<engine::GameObject> shieldIconRuntime;
  float timer = 0;
  engine::Vec3 moveDir{0, 1, 0};
  float baseFontSize = 0;
  DamagePopupPool* ownerPool = nullptr;

  void Awake() override;
  void Update() override;
  void Setup(int damage, bool powder, bool shield, bool critical);
  void SetupHeal(int healAmount);
  engine::GameObject* PrepareIcon(const std::string& childName, engine::GameObject* assigned, float localX);
  static void ShowIcon(engine::GameObject* icon, float baseLocalX, float scale);
  static constexpr const char* kPowderIconPath = "Combat/Popup/powder_icon";
  static constexpr const char* kShieldIconPath = "Combat/Popup/shield_icon";
  static std::shared_ptr<render::Sprite> IconPicture(const char* path);
  static void HideIcon(engine::GameObject* icon);

  static const render::Color kHealColor;
};

class DamagePopupSpawner : public engine::Component {
 public:
  // Whether the scene supplies the two templates.
  bool hasPopupTemplate = true;
  bool hasHealTemplate = true;
  // The number's text size in the templates.
  float templateFontSize = 36.0f;
  // World units per canvas unit of a number.
  static constexpr float kCanvasUnit = 0.01f;

  DamagePopupPool damagePool;
  DamagePopupPool healPool;

  void Awake() override;
  void Spawn(engine::Vec3 worldPos, int damage, bool powder = false, bool shield = false, bool critical = false);
  void SpawnHeal(engine::Vec3 worldPos, int healAmount);
  DamagePopup* Rent(DamagePopupPool& pool, engine::Vec3 pos, bool heal);
  // The scene's spawner, or null.
  static DamagePopupSpawner* Instance();
  // A client's spawner of floating numbers; a headless world gets none.
  static void Ensure(engine::World& world);

 private:
  ViewSubscription heals_;
  ViewSubscription damages_;
};

// "+12.345": groups of three digits separated by dots.
std::string FormatHealAmount(int amount);

}  // namespace tdw
