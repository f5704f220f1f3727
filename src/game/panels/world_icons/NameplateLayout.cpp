/*
 * Keeps the parts of a nameplate in a row around the centred name. Each late update binds four
 * records to their objects, compares them with what the previous check saw, and recomputes the row
 * only if something differs, layoutValid was cleared or the legacy mode is on. The resulting
 * positions then go back into the records, so the row's own moves do not count as changes in the
 * next frame.
 */
#include "game/panels/world_icons/NameplateLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "game/common/PerfCompat.h"
#include "game/common/DedicatedServer.h"
#include "game/panels/world_icons/WorldIconRules.h"
#include "render/SpriteRenderer.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

// Looks the components up once per object. Binding another object resets the whole record, so an
// active one differs from the default active = false and forces a layout.
void NameplateLayout::Cache(Elem& e, engine::GameObject* go) {
  if (e.cached && e.t.Get() == go) return;
  e = Elem{};
  e.t = go;
  e.cached = true;
  if (!go) return;
  e.tmp = go->GetComponent<ui::Text>();
  e.sr = go->GetComponent<render::SpriteRenderer>();
  e.rt = ui::RectTransform::Of(go);
}

bool NameplateLayout::Changed(Elem& e) {
  engine::GameObject* go = e.t.Get();
  if (!go || go->Destroyed()) return false;
  const bool active = go->activeInHierarchy();
  render::SpriteRenderer* sr = e.sr.Get();
  const bool srEnabled = sr && sr->enabled();
  const render::Sprite* sprite = sr ? sr->sprite.get() : nullptr;
  ui::Text* tmp = e.tmp.Get();
  const float scaleX = go->transform().localScale.x;
  // The same string with the same look lays out the same, however often it is assigned.
  const bool sameText = !tmp || (tmp->text == e.text && tmp->font.get() == e.font && tmp->fontSize == e.fontSize &&
                                 static_cast<int>(tmp->fontStyle) == e.fontStyle &&
                                 tmp->characterSpacing == e.characterSpacing);
  // The whole local position is compared with the one the last layout left, so a move in height
  // also triggers a new arrangement.
  if (active == e.active && srEnabled == e.srEnabled && sprite == e.sprite.get() && sameText && scaleX == e.scaleX &&
      !WorldIconRules::Differs(go->transform().localPosition, e.placed))
    return false;
  e.active = active;
  e.srEnabled = srEnabled;
  // The record shares ownership of the picture, so its address cannot be reused by a new one,
  // which the pointer comparison would miss.
  if (sprite != e.sprite.get()) e.sprite = sr->sprite;
  if (!sameText) {
    if (tmp->text != e.text) e.text = tmp->text;
    e.font = tmp->font.get();
    e.fontSize = tmp->fontSize;
    e.fontStyle = static_cast<int>(tmp->fontStyle);
    e.characterSpacing = tmp->characterSpacing;
  }
  e.scaleX = scaleX;
  return true;
}

bool NameplateLayout::IsVisible(const Elem& e) {
  engine::GameObject* go = e.t.Get();
  if (!go || go->Destroyed() || !go->activeInHierarchy()) return false;
  if (render::SpriteRenderer* sr = e.sr.Get()) return sr->enabled() && sr->sprite != nullptr;
  return true;
}

// A text measures in its own units, so the local scale converts it: 12 at scale 0.1 gives 1.2. A
// sprite uses the x extent of its corners, and 0.3 stands in when nothing can be measured.
float NameplateLayout::GetWidth(const Elem& e) {
  engine::GameObject* go = e.t.Get();
  if (!go) return 0.3f;
  if (ui::Text* t = e.tmp.Get()) return t->preferredWidth() * go->transform().localScale.x;
  if (render::SpriteRenderer* sr = e.sr.Get()) {
    engine::Vec3 c[4];
    sr->WorldCorners(c);
    float lo = c[0].x, hi = c[0].x;
    for (const auto& p : c) {
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
    }
    return hi - lo;
  }
  if (ui::RectTransform* rt = e.rt.Get()) return rt->rect().width * go->transform().localScale.x;
  return 0.3f;
}

void NameplateLayout::ArrangeElements() {
  ++arrangements;
  auto placeX = [](const Elem& e, float x) {
    if (engine::GameObject* go = e.t.Get()) go->transform().localPosition.x = x;
  };
  if (eName.t.Get()) placeX(eName, 0);
  const float half = IsVisible(eName) ? GetWidth(eName) * 0.5f : 0;
  float left = -half;
  // Parts are placed by their centres, and left moves on only past a visible tag. With a name 1.2
  // wide and a tag 0.8 wide, the tag goes to -0.6 - 0.05 - 0.4 = -1.05 and left becomes -1.45; a
  // rank icon 0.4 wide then lands at -1.8.
  if (IsVisible(eTag)) {
    const float w = GetWidth(eTag);
    placeX(eTag, left - spacing - w * 0.5f);
    left = left - spacing - w;
  }
  if (IsVisible(eRank)) placeX(eRank, left - rankSpacing - GetWidth(eRank) * 0.5f);
  if (IsVisible(eBp)) placeX(eBp, half + bpSpacing + GetWidth(eBp) * 0.5f);
}

void NameplateLayout::LateUpdate() {
  if (DedicatedServer::DisableIfDedicated(this)) return;
  Cache(eName, nameText.Get());
  Cache(eTag, guildTagObj.Get());
  Cache(eRank, rankIcon.Get());
  Cache(eBp, bpIcon.Get());
  bool needed = !layoutValid || PerfCompat::Legacy(world());
  // Every record is brought up to date, whatever the first answer.
  const bool a = Changed(eName), b = Changed(eTag), c = Changed(eRank), d = Changed(eBp);
  needed = needed || a || b || c || d;
  if (!needed) return;
  layoutValid = true;
  ArrangeElements();
  for (Elem* e : {&eName, &eTag, &eRank, &eBp})
    if (engine::GameObject* go = e->t.Get()) e->placed = go->transform().localPosition;
}

}  // namespace tdw
