#include "ui/RawImage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tdw::ui {
namespace {

// More repeats than this along one axis are drawn stretched over the last cell.
constexpr int kMaxCells = 256;

// Fractions of the rectangle at which a UV span from a to b crosses whole numbers.
std::vector<float> Cuts(float a, float b) {
  std::vector<float> out{0.0f};
  const float lo = std::min(a, b), hi = std::max(a, b);
  int n = 0;
  for (float k = std::floor(lo) + 1; k < hi && n < kMaxCells - 1; k += 1, ++n) out.push_back((k - a) / (b - a));
  if (a > b) std::reverse(out.begin() + 1, out.end());
  out.push_back(1.0f);
  return out;
}

}  // namespace

void RawImage::PopulateMesh(UiMesh& mesh) {
  const Rect r = rectTransform()->rect();
  if (!texture) {
    mesh.AddQuad(r.min(), r.max(), {0, 0, 1, 1}, color);
    return;
  }
  const Rect uv = uvRect;
  constexpr float eps = 1e-4f;
  const bool outside = std::min(uv.xMin(), uv.xMax()) < -eps || std::max(uv.xMin(), uv.xMax()) > 1 + eps ||
                       std::min(uv.yMin(), uv.yMax()) < -eps || std::max(uv.yMin(), uv.yMax()) > 1 + eps;
  if (texture->wrapMode != render::WrapMode::Repeat || !outside || uv.width == 0 || uv.height == 0) {
    mesh.AddQuad(r.min(), r.max(), uv, color);
    return;
  }
  // A repeating texture shown more than once: one quad per repeat, each with coordinates
  // inside the texture (graphics back ends clamp them otherwise).
  const std::vector<float> cu = Cuts(uv.xMin(), uv.xMax()), cv = Cuts(uv.yMin(), uv.yMax());
  for (size_t j = 0; j + 1 < cv.size(); ++j)
    for (size_t i = 0; i + 1 < cu.size(); ++i) {
      float ua = uv.xMin() + uv.width * cu[i], ub = uv.xMin() + uv.width * cu[i + 1];
      float va = uv.yMin() + uv.height * cv[j], vb = uv.yMin() + uv.height * cv[j + 1];
      const float ku = std::floor((ua + ub) * 0.5f), kv = std::floor((va + vb) * 0.5f);
      ua -= ku;
      ub -= ku;
      va -= kv;
      vb -= kv;
      mesh.AddQuad({r.x + r.width * cu[i], r.y + r.height * cv[j]}, {r.x + r.width * cu[i + 1], r.y + r.height * cv[j + 1]},
                   Rect::MinMax(ua, va, ub, vb), color);
    }
}

}  // namespace tdw::ui
