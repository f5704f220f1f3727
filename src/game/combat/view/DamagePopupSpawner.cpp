/*
 * Turns announced hits and heals into world-space labels that drift for a short lifetime and then
 * wait in a pool. View events lead to Spawn or SpawnHeal, which take a label from Rent and then
 * call Setup or SetupHeal to give it text, colour and a fresh timer. Each label counts itself down
 * in Update and returns to the pool it points to, or is destroyed. A rented label still carries
 * its last showing, so a setup call must follow every Rent.
 */
#include "game/combat/view/DamagePopupSpawner.h"

#include <cmath>
#include <numbers>
#include <string>

#include "engine/World.h"
#include "game/common/CachedFind.h"
#include "game/common/PerfCompat.h"
#include "game/common/SceneNames.h"
#include "game/common/ViewEvent.h"
#include "game/combat/CombatViewEvents.h"
#include "game/items/ItemViewEvents.h"
#include "render/SpriteRenderer.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"
#include "game/combat/view/SpriteFrames.h"

namespace tdw {

const render::Color DamagePopup::kHealColor{16 / 255.0f, 180 / 255.0f, 30 / 255.0f, 1};

std::string FormatHealAmount(int amount) {
  // Widened before negating, because the lowest int has no positive counterpart in its own type.
  std::string digits = std::to_string(amount < 0 ? -static_cast<long long>(amount) : amount);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A dot goes in wherever the digits still to come are a multiple of three: for 12345 that is
    // at i = 2, giving 12.345. The check on i keeps 123 from starting with a dot.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
    out += digits[i];
  }
  // The plus stays in front of a negative amount too, so -1500 reads "+-1.500".
  return (amount < 0 ? "+-" : "+") + out;
}

void DamagePopup::Awake() {
  powderIconRuntime = PrepareIcon("PowderIcon", nullptr, PowderBaseLocalX);
  shieldIconRuntime = PrepareIcon("ShieldIcon", nullptr, ShieldBaseLocalX);
  HideIcon(powderIconRuntime.Get());
  HideIcon(shieldIconRuntime.Get());
  // Works only if the text is already assigned. Rent assigns it after adding the component and
  // therefore sets baseFontSize itself as well.
  if (auto* t = damageText.Get()) baseFontSize = t->fontSize;
  moveDir = {0, 1, 0};
}

// The icon's picture sized for the popup's canvas units: a 16-pixel icon about as tall as the
// number's text.
std::shared_ptr<render::Sprite> DamagePopup::IconPicture(const char* path) {
  auto* w = engine::World::Current();
  // Without a graphics device the icon simply has no picture; the rest of the popup works the
  // same.
  if (!w || !w->hasGraphicsDevice()) return nullptr;
  auto s = CombatPicture(path);
  if (!s) return nullptr;
  // At 4 pixels per unit a 16-pixel icon is 4 units high, and the icon's scale of 8 makes that 32
  // canvas units, close to the default text size of 36.
  return render::Sprite::Create(s->texture(), s->rect(), s->pivot(), 4.0f);
}

// Uses the assigned object, else a child of that name, else a new child, so a label that already
// has its icons gets no second set. A sprite already on the icon is kept.
engine::GameObject* DamagePopup::PrepareIcon(const std::string& childName, engine::GameObject* assigned,
                                             float localX) {
  engine::GameObject* icon = assigned;
  if (!icon)
    for (auto* child : gameObject().children())
      if (child->name() == childName) icon = child;
  if (!icon) icon = world().CreateObject(childName, &gameObject());
  auto* sr = icon->GetComponent<render::SpriteRenderer>();
  if (!sr) sr = icon->AddComponent<render::SpriteRenderer>();
  sr->color = render::Color::White();
  sr->sortingOrder = 100;
  if (!sr->sprite) sr->sprite = IconPicture(childName == "PowderIcon" ? kPowderIconPath : kShieldIconPath);
  icon->transform().localPosition = {localX, 0.5f, 0};
  icon->transform().localScale = {8, 8, 8};
  return icon;
}

void DamagePopup::ShowIcon(engine::GameObject* icon, float baseLocalX, float scale) {
  if (!icon) return;
  icon->SetActive(true);
  icon->transform().localScale = {8 * scale, 8 * scale, 8 * scale};
  icon->transform().localPosition = {baseLocalX * scale, 0.5f, 0};
  if (auto* sr = icon->GetComponent<render::SpriteRenderer>()) {
    sr->SetEnabled(true);
    sr->color = render::Color::White();
  }
}

// Switches off both the renderer and the object, and ShowIcon has to turn both back on.
void DamagePopup::HideIcon(engine::GameObject* icon) {
  if (!icon) return;
  if (auto* sr = icon->GetComponent<render::SpriteRenderer>()) sr->SetEnabled(false);
  icon->SetActive(false);
}

void DamagePopup::Setup(int damage, bool powder, bool shield, bool critical) {
  timer = lifeTime;
  moveDir = {0, 1, 0};
  if (auto* t = damageText.Get()) {
    t->text = std::to_string(damage);
    // With both flags set, a critical takes the powder colour and an ordinary hit the shield
    // colour, while both icons show in either case.
    if (critical && powder) t->color = powderColor;
    else if (critical && shield) t->color = shieldColor;
    else if (critical) t->color = normalColor;
    else if (shield) t->color = shieldColor;
    else if (powder) t->color = powderColor;
    else t->color = normalColor;
    // Always computed from baseFontSize, never from the current size, so a reused label does not
    // keep growing: 36 becomes 57.6 for a critical and 36 again for the next ordinary hit.
    t->fontSize = critical ? baseFontSize * criticalFontScale : baseFontSize;
    if (critical) {
      const float a = criticalMoveAngle * std::numbers::pi_v<float> / 180.0f;
      const float r = world().random().Range(0.0f, 1.0f);
      // The angle is measured from straight up, with an even chance of either side: 35 degrees
      // gives about (0.57, 0.82) or (-0.57, 0.82).
      const engine::Vec3 d{r < 0.5f ? std::sin(a) : -std::sin(a), std::cos(a), 0};
      const float len = d.Magnitude();
      moveDir = len > 1e-5f ? d / len : engine::Vec3{0, 0, 0};
    }
  }
  // A pooled label may still show the icons of its last hit, so both are hidden before the ones
  // needed now are shown.
  HideIcon(powderIconRuntime.Get());
  HideIcon(shieldIconRuntime.Get());
  const float s = critical ? criticalFontScale : 1.0f;
  if (powder) ShowIcon(powderIconRuntime.Get(), PowderBaseLocalX, s);
  if (shield) ShowIcon(shieldIconRuntime.Get(), ShieldBaseLocalX, s);
}

// Resets everything a heal label uses, including the upward direction, and hides both icons, since
// a heal never shows them.
void DamagePopup::SetupHeal(int healAmount) {
  timer = lifeTime;
  moveDir = {0, 1, 0};
  HideIcon(powderIconRuntime.Get());
  HideIcon(shieldIconRuntime.Get());
  if (auto* t = damageText.Get()) {
    t->text = FormatHealAmount(healAmount);
    t->color = kHealColor;
    t->fontSize = baseFontSize;
  }
}

void DamagePopup::Update() {
  const float dt = world().time().deltaTime;
  transform().SetPosition(transform().position() + moveDir * (moveSpeed * dt));
  timer -= dt;
  if (timer > 0) return;
  // A label without a pool is destroyed, as is one whose pool already holds 96 idle labels; with
  // 95 waiting it still goes in.
  if (!ownerPool || ownerPool->size() > kMaxIdlePerPool - 1) {
    world().Destroy(&gameObject());
    return;
  }
  // Deactivated while idle, which takes it out of sight until Rent activates it again.
  gameObject().SetActive(false);
  ownerPool->emplace_back(this);
}

void DamagePopupSpawner::Awake() {
  damagePool.reserve(32);
  healPool.reserve(8);
  // One number per heal: only the scene's first spawner shows it.
  heals_ = ViewEvent<HealNumberShown>::Subscribe(world(), [this](const HealNumberShown& e) {
    DamagePopupSpawner* first = Instance();
    if (!first) first = world().FindObjectOfType<DamagePopupSpawner>(true);
    if (first == this) SpawnHeal(e.position, e.amount);
  });
  // The damage numbers state code announces (thrown items, harpoons, poison ticks), likewise once.
  damages_ = ViewEvent<DamageNumberShown>::Subscribe(world(), [this](const DamageNumberShown& e) {
    DamagePopupSpawner* first = Instance();
    if (!first) first = world().FindObjectOfType<DamagePopupSpawner>(true);
    if (first == this) Spawn(e.position, e.damage, e.powder, e.shield, e.critical);
  });
}

DamagePopupSpawner* DamagePopupSpawner::Instance() { return CachedFind<DamagePopupSpawner>::Get(); }

void DamagePopupSpawner::Spawn(engine::Vec3 worldPos, int damage, bool powder, bool shield, bool critical) {
  // Raised ahead of the template check, so listeners learn of the damage even when no label can be
  // drawn.
  if (ViewEvent<PopupShown>::HasSubscribers(world())) ViewEvent<PopupShown>::Raise(world(), {damage});
  if (!hasPopupTemplate) return;
  // A critical starts 0.2 units higher than an ordinary hit.
  DamagePopup* p = Rent(damagePool, worldPos + engine::Vec3{0, critical ? 0.8f : 0.6f, 0}, false);
  p->Setup(damage, powder, shield, critical);
}

void DamagePopupSpawner::SpawnHeal(engine::Vec3 worldPos, int healAmount) {
  if (!hasHealTemplate) return;
  Rent(healPool, worldPos + engine::Vec3{0, 0.6f, 0}, true)->SetupHeal(healAmount);
}

DamagePopup* DamagePopupSpawner::Rent(DamagePopupPool& pool, engine::Vec3 pos, bool heal) {
  // In legacy mode the pool is left out at both ends: nothing is taken from it, and new labels get
  // no owner pool, so Update destroys them when their time is up.
  const bool legacy = PerfCompat::Legacy(world());
  while (!legacy && !pool.empty()) {
    DamagePopup* p = pool.back().Get();
    pool.pop_back();
    // An idle label can be destroyed while it waits, so dead handles are dropped until a live one
    // turns up or the pool is empty.
    if (!p || p->Destroyed()) continue;
    p->transform().SetPosition(pos);
    p->gameObject().SetActive(true);
    return p;
  }
  // A new number from the template: a world-space label with its text.
  engine::GameObject* g = world().CreateObject(heal ? "HealPopup" : "DamagePopup");
  g->transform().SetPosition(pos);
  // Canvas units are a hundredth of a world unit, so the text's size reads as on a screen.
  g->transform().localScale = {kCanvasUnit, kCanvasUnit, 1};
  // At the canvas scale this is a box of 3.2 by 0.9 world units.
  ui::RectTransform::Ensure(g)->sizeDelta = {320, 90};
  auto* canvas = g->AddComponent<ui::Canvas>();
  canvas->renderMode = ui::RenderMode::WorldSpace;
  engine::GameObject* label = world().CreateObject("Text", g);
  ui::RectTransform::Ensure(label)->sizeDelta = {320, 90};
  auto* text = label->AddComponent<ui::Text>();
  text->fontSize = templateFontSize;
  text->enableWordWrapping = false;
  text->fontStyle = ui::FontStyle::Bold;
  text->raycastTarget = false;
  text->alignment = ui::TextAnchor::MiddleCenter;
  auto* popup = g->AddComponent<DamagePopup>();
  popup->damageText = text;
  popup->baseFontSize = templateFontSize;
  popup->ownerPool = legacy ? nullptr : &pool;
  return popup;
}

}  // namespace tdw

namespace tdw {
// The numbers are a client's: the dedicated server's game scene has no spawner.
void DamagePopupSpawner::Ensure(engine::World& w) {
  engine::World::Scope scope(w);
  // An existing spawner is enough, so repeated calls add no second one.
  if (!w.isBatchMode() && !w.FindObjectOfType<DamagePopupSpawner>(true))
    w.CreateObject("DamagePopupSpawner")->AddComponent<DamagePopupSpawner>();
}
}  // namespace tdw
