#include "game/shell/FogOfWarEffect.h"

#include <algorithm>
#include <cmath>

#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace tdw {

namespace {
uint8_t Byte01(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

bool FogMask::Update(const FogMaskInput& in) {
  if (valid_ && in == last_) return false;
  Rebuild(in);
  last_ = in;
  valid_ = true;
  ++rebuilds_;
  return true;
}

void FogMask::Rebuild(const FogMaskInput& in) {
  const int mw = std::max(1, static_cast<int>(std::ceil(in.screenRect.width / kCellPixels)));
  const int mh = std::max(1, static_cast<int>(std::ceil(in.screenRect.height / kCellPixels)));
  if (!texture_ || texture_->width() != mw || texture_->height() != mh)
    texture_ = render::Texture::Create(mw, mh, render::FilterMode::Bilinear, render::WrapMode::Clamp);

  const render::Color32 fog{Byte01(in.color.x), Byte01(in.color.y), Byte01(in.color.z), Byte01(in.color.w)};
  const render::Color32 clear{fog.r, fog.g, fog.b, 0};  // same colour, so filtering leaves no dark fringe
  const float radius = std::max(0.0f, in.radius);
  const float softness = std::max(0.0f, in.softness);
  const float edgeNoise = std::max(0.0f, in.edgeNoise);
  const float inner2 = radius * radius;
  const float outer = radius + edgeNoise + softness;
  const float outer2 = outer * outer;
  const float invSoft = softness > 1e-4f ? 1.0f / softness : 0.0f;
  const bool useNoise = in.noise && edgeNoise > 0;
  // A mask pixel spans several noise texels, so the nearest texel serves; on a
  // power-of-two single-channel texture it is read straight from its bytes.
  const render::Texture* noise = in.noise;
  const bool fastNoise = useNoise && noise->format() == render::TextureFormat::R8 &&
                         (noise->width() & (noise->width() - 1)) == 0 && (noise->height() & (noise->height() - 1)) == 0 &&
                         noise->bytes().size() == static_cast<size_t>(noise->width()) * noise->height();
  const int nw = useNoise ? noise->width() : 1, nh = useNoise ? noise->height() : 1;
  const uint8_t* noiseBytes = fastNoise ? noise->bytes().data() : nullptr;
  auto noiseAt = [&](float wx, float wy) {
    const float u = wx * in.noiseScale, v = wy * in.noiseScale;
    if (!noiseBytes) return noise->SampleRed(u, v);
    const float fx = std::floor(u * static_cast<float>(nw)), fy = std::floor(v * static_cast<float>(nh));
    if (!(std::fabs(fx) < 1e9f && std::fabs(fy) < 1e9f)) return 0.0f;
    const int x = static_cast<int>(static_cast<int64_t>(fx) & (nw - 1));
    const int y = static_cast<int>(static_cast<int64_t>(fy) & (nh - 1));
    return static_cast<float>(noiseBytes[static_cast<size_t>(y) * nw + x]) * (1.0f / 255.0f);
  };

  const float stepX = in.worldRect.width / static_cast<float>(mw);
  const float stepY = in.worldRect.height / static_cast<float>(mh);
  auto& px = texture_->mutablePixels();
  for (int j = 0; j < mh; ++j) {
    const float wy = in.worldRect.y + (static_cast<float>(j) + 0.5f) * stepY;
    const float dy = wy - in.center.y;
    const float dy2 = dy * dy;
    render::Color32* row = px.data() + static_cast<size_t>(j) * mw;
    if (dy2 >= outer2) {
      std::fill(row, row + mw, fog);
      continue;
    }
    auto pixel = [&](int i) {
      const float wx = in.worldRect.x + (static_cast<float>(i) + 0.5f) * stepX;
      const float dx = wx - in.center.x;
      const float d2 = dx * dx + dy2;
      if (d2 <= inner2) return clear;
      if (d2 >= outer2) return fog;
      // Only the ring between the clear circle and the full fog costs a root and a sample.
      const float d = std::sqrt(d2);
      const float edge = radius + (useNoise ? edgeNoise * noiseAt(wx, wy) : 0.0f);
      float t = invSoft > 0 ? (d - edge) * invSoft : (d > edge ? 1.0f : 0.0f);
      t = std::clamp(t, 0.0f, 1.0f);
      const float a = t * t * (3.0f - 2.0f * t);
      return render::Color32{fog.r, fog.g, fog.b, Byte01(a * in.color.w)};
    };
    // Columns wholly outside the outer circle or inside the clear one are filled at once;
    // the bounds are strict, so the columns computed one by one cover every doubtful one.
    auto column = [&](float wx) { return (wx - in.worldRect.x) / stepX - 0.5f; };
    auto clampCol = [&](float c) { return static_cast<int>(std::clamp(c, -1.0f, static_cast<float>(mw))); };
    const float xo = std::sqrt(outer2 - dy2);
    const int fogLeft = std::max(0, clampCol(std::floor(column(in.center.x - xo))));       // [0, fogLeft)
    const int fogRight = std::min(mw, clampCol(std::ceil(column(in.center.x + xo))) + 1);  // [fogRight, mw)
    int clearFrom = fogRight, clearTo = fogRight;  // [clearFrom, clearTo)
    if (dy2 < inner2) {
      const float xi = std::sqrt(inner2 - dy2);
      clearFrom = std::clamp(clampCol(std::floor(column(in.center.x - xi))) + 1, fogLeft, fogRight);
      clearTo = std::clamp(clampCol(std::ceil(column(in.center.x + xi))), clearFrom, fogRight);
    }
    std::fill(row, row + fogLeft, fog);
    for (int i = fogLeft; i < clearFrom; ++i) row[i] = pixel(i);
    std::fill(row + clearFrom, row + clearTo, clear);
    for (int i = clearTo; i < fogRight; ++i) row[i] = pixel(i);
    std::fill(row + fogRight, row + mw, fog);
  }
  texture_->Apply();
}

bool FogOfWarEffect::MakeInput(const render::Material& m, const render::Camera& camera, render::Rect quadScreenRect,
                               FogMaskInput& out) {
  render::Rect view = camera.pixelRect();
  render::Rect r = render::Rect::Intersect(quadScreenRect, view);
  if (r.Empty()) return false;
  engine::Vec3 a = camera.ScreenToWorldPoint(r.min());
  engine::Vec3 b = camera.ScreenToWorldPoint(r.max());
  out.screenRect = r;
  out.worldRect = render::Rect::MinMax(a.x, a.y, b.x, b.y);
  render::Vec4 c = m.GetVector("_Center");
  out.center = {c.x, c.y};
  out.radius = m.GetFloat("_Radius");
  out.softness = m.GetFloat("_Softness");
  out.edgeNoise = m.GetFloat("_EdgeNoise");
  out.noiseScale = m.GetFloat("_NoiseScale", 0.08f);
  out.color = m.GetVector("_Color", {0.02f, 0.05f, 0.09f, 0.88f});
  auto noise = m.GetTexture("_NoiseTex");
  out.noise = noise.get();  // the material keeps it alive
  out.noiseVersion = noise ? noise->version() : 0;
  return true;
}

const render::Texture* FogOfWarEffect::Prepare(const render::Material& material, const render::Camera& camera,
                                               render::Rect quadScreenRect, render::Rect& screenRect) {
  FogMaskInput in;
  if (!MakeInput(material, camera, quadScreenRect, in)) return nullptr;
  mask_.Update(in);
  screenRect = in.screenRect;
  return mask_.texture().get();
}

void FogOfWarEffect::Draw(const render::EffectDraw& draw) {
  if (draw.vertices.empty()) return;
  float x0 = draw.vertices[0].position.x, x1 = x0, y0 = draw.vertices[0].position.y, y1 = y0;
  for (const auto& v : draw.vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  render::Rect r;
  const render::Texture* tex = Prepare(draw.material, draw.camera, render::Rect::MinMax(x0, y0, x1, y1), r);
  if (!tex) return;
  const engine::Vec2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  draw.renderer.DrawQuad(tex, corners, render::Rect{0, 0, 1, 1}, render::Color::White());
}

}  // namespace tdw
