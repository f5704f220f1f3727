/*
 * Builds the mesh for a sprite or a plain-colour rectangle and tells the layout which size it
 * would like. PopulateMesh settles the rectangle and the uv area, then the image type picks a
 * builder: one quad, a grid of up to nine, or a partial shape. Native size, preferred size and
 * border thickness pass through pixelsPerUnit, so they scale together.
 */
#include "ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/Canvas.h"

namespace tdw::ui {

namespace {

constexpr float kPi = engine::mathf::kPi;

// A rectangle with no width or height maps to the low edge of the uv area instead of dividing by
// zero.
Vec2 MapUv(Rect r, Rect uv, Vec2 p) {
  float u = r.width != 0 ? (p.x - r.x) / r.width : 0;
  float v = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + u * uv.width, uv.y + v * uv.height};
}

// Where a ray from c in direction angle (radians) leaves the rectangle.
Vec2 RayExit(Rect r, Vec2 c, float angle) {
  float dx = std::cos(angle), dy = std::sin(angle);
  float t = 1e30f;
  // Each side the ray heads for gives a distance, and the smallest is the first side met. The 1e-6
  // margin matters at right angles: cos(pi/2) comes out slightly off zero, and from a corner that
  // would count as leaving at once, with t = 0.
  if (dx > 1e-6f) t = std::min(t, (r.xMax() - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, (r.xMin() - c.x) / dx);
  if (dy > 1e-6f) t = std::min(t, (r.yMax() - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, (r.yMin() - c.y) / dy);
  if (t > 1e29f || t < 0) t = 0;
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

// With a sprite at 100, a canvas at 100 and a multiplier of 2 the result is 2, so 64 sprite pixels
// take 32 units. The multiplier's lower bound keeps callers from dividing by zero.
float Image::pixelsPerUnit() const {
  float spritePpu = sprite ? sprite->pixelsPerUnit() : 100.0f;
  Canvas* c = canvas();
  float ref = c ? c->referencePixelsPerUnit : 100.0f;
  return spritePpu / ref * std::max(1e-4f, pixelsPerUnitMultiplier);
}

const render::Texture* Image::mainTexture() const { return sprite ? sprite->texture().get() : nullptr; }

void Image::SetNativeSize() {
  if (!sprite) return;
  RectTransform* rt = rectTransform();
  float k = pixelsPerUnit();
  // Bringing the anchors together makes sizeDelta the size itself rather than an addition to a
  // stretched span.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {sprite->rect().width / k, sprite->rect().height / k};
}

// Without a sprite the answer is 0, a real request, not the -1 that means no opinion.
float Image::preferredWidth() { return sprite ? sprite->rect().width / pixelsPerUnit() : 0; }
float Image::preferredHeight() { return sprite ? sprite->rect().height / pixelsPerUnit() : 0; }

void Image::PopulateMesh(UiMesh& mesh) {
  Rect r = rectTransform()->rect();
  Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
  // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2 against 1, so the height drops to 50,
  // and the pivot decides where the spare 50 goes.
  if (preserveAspect && sprite && sprite->rect().height > 0 && r.height > 0 &&
      (type == ImageType::Simple || type == ImageType::Filled)) {
    float spriteRatio = sprite->rect().width / sprite->rect().height;
    float rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
      float h = r.width / spriteRatio;
      r = {r.x, r.y + (r.height - h) * rectTransform()->pivot.y, r.width, h};
    } else {
      float w = r.height * spriteRatio;
      r = {r.x + (r.width - w) * rectTransform()->pivot.x, r.y, w, r.height};
    }
  }
  switch (type) {
    case ImageType::Simple: AddSimple(mesh, r, uv); break;
    case ImageType::Sliced:
    case ImageType::Tiled:
      if (sprite && !sprite->border().IsZero()) AddSliced(mesh, r);
      else AddSimple(mesh, r, uv);
      break;
    case ImageType::Filled: AddFilled(mesh, r, uv); break;
  }
}

void Image::AddSimple(UiMesh& mesh, Rect r, Rect uv) { mesh.AddQuad(r.min(), r.max(), uv, color); }

void Image::AddSliced(UiMesh& mesh, Rect r) {
  const render::Border& b = sprite->border();
  const Rect uv = sprite->uvRect();
  float k = pixelsPerUnit();
  float bl = b.left / k, br = b.right / k, bb = b.bottom / k, bt = b.top / k;
  // Borders larger than the rectangle shrink together.
  float sx = bl + br > r.width && bl + br > 0 ? r.width / (bl + br) : 1.0f;
  // Two 30-unit borders in a height of 40 scale by 2/3 to 20 each, which leaves the middle row
  // empty.
  float sy = bb + bt > r.height && bb + bt > 0 ? r.height / (bb + bt) : 1.0f;
  float xs[4] = {r.xMin(), r.xMin() + bl * sx, r.xMax() - br * sx, r.xMax()};
  float ys[4] = {r.yMin(), r.yMin() + bb * sy, r.yMax() - bt * sy, r.yMax()};
  float tw = static_cast<float>(sprite->texture()->width()), th = static_cast<float>(sprite->texture()->height());
  // The uv cuts use the full border even when it was shrunk, so corners are squeezed, not cropped.
  float us[4] = {uv.xMin(), uv.xMin() + b.left / tw, uv.xMax() - b.right / tw, uv.xMax()};
  float vs[4] = {uv.yMin(), uv.yMin() + b.bottom / th, uv.yMax() - b.top / th, uv.yMax()};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, Rect::MinMax(us[i], vs[j], us[i + 1], vs[j + 1]), color);
    }
}

void Image::AddFilled(UiMesh& mesh, Rect r, Rect uv) {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Rect f = r;
    if (fillMethod == FillMethod::Horizontal) {
      f.width = r.width * amount;
      if (fillOrigin == FillOrigin::Right) f.x = r.xMax() - f.width;
    } else {
      f.height = r.height * amount;
      if (fillOrigin == FillOrigin::Top) f.y = r.yMax() - f.height;
    }
    // Mapping through the whole rectangle uncovers the sprite as the fill grows instead of
    // squeezing it in.
    Vec2 a = MapUv(r, uv, f.min()), b = MapUv(r, uv, f.max());
    mesh.AddQuad(f.min(), f.max(), Rect::MinMax(a.x, a.y, b.x, b.y), color);
    return;
  }
  // Radial: a centre, the counter-clockwise range it may sweep, and the side it starts on.
  Vec2 c;
  float lo = 0, span = 2 * kPi;
  const float q = kPi / 2;
  // Wraps any origin into 0 to 3; -1 becomes 3.
  int o = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial90) {
    const Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
    // Each start angle keeps the quarter turn inside the rectangle: the top left corner sweeps
    // from -90 to 0 degrees.
    const float starts[4] = {0, -q, 2 * q, q};
    c = corners[o];
    lo = starts[o];
    span = q;
  } else if (fillMethod == FillMethod::Radial180) {
    const Vec2 mids[4] = {{r.center().x, r.yMin()}, {r.xMin(), r.center().y}, {r.center().x, r.yMax()}, {r.xMax(), r.center().y}};
    const float starts[4] = {0, -q, 2 * q, q};
    c = mids[o];
    lo = starts[o];
    span = 2 * q;
  } else {
    c = r.center();
    const float starts[4] = {-q, 0, q, 2 * q};  // bottom, right, top, left
    lo = starts[o];
    span = 2 * kPi;
  }
  float sweep = span * amount;
  float a0, a1;
  if (fillMethod == FillMethod::Radial360) {
    // Clockwise fills run from the origin with decreasing angle.
    a0 = fillClockwise ? lo - sweep : lo;
    a1 = fillClockwise ? lo : lo + sweep;
  } else {
    // A clockwise fill grows down from the far end of the range: half of a bottom left quarter
    // covers 45 to 90 degrees.
    a0 = fillClockwise ? lo + span - sweep : lo;
    a1 = fillClockwise ? lo + span : lo + sweep;
  }
  // The outline has to bend at every rectangle corner inside the sweep; without those extra points
  // the fan would cut straight across them.
  std::vector<float> angles{a0};
  const Vec2 corners[4] = {r.min(), {r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}};
  for (const Vec2& k : corners) {
    Vec2 d = k - c;
    // The corner that is the centre itself has no direction.
    if (d.SqrMagnitude() < 1e-8f) continue;
    float a = std::atan2(d.y, d.x);
    // Bring the corner's angle into [a0, a0 + 2 pi).
    while (a < a0) a += 2 * kPi;
    while (a >= a0 + 2 * kPi) a -= 2 * kPi;
    if (a > a0 && a < a1) angles.push_back(a);
  }
  // a0 is already the smallest angle and a1 goes last, so only the corners between them need
  // sorting.
  std::sort(angles.begin() + 1, angles.end());
  angles.push_back(a1);
  int first = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back({c, color, MapUv(r, uv, c)});
  for (float a : angles) {
    Vec2 p = RayExit(r, c, a);
    mesh.vertices.push_back({p, color, MapUv(r, uv, p)});
  }
  mesh.AddFan(first, static_cast<int>(angles.size()) + 1);
}

}  // namespace tdw::ui
