#include "game/shell/FogOfWarEffect.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/Camera.h"
#include "render/Renderer.h"
#include "render/Texture.h"

namespace tdw {

namespace {
uint8_t Byte01(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
// floor() without a library call on processors lacking a rounding instruction.
int64_t FloorToLong(float f) {
  const auto i = static_cast<int64_t>(f);
  return static_cast<float>(i) > f ? i - 1 : i;
}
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
  const render::Texture* noise = useNoise ? in.noise : nullptr;
  const bool fastNoise = noise && noise->format() == render::TextureFormat::R8 &&
                         (noise->width() & (noise->width() - 1)) == 0 && (noise->height() & (noise->height() - 1)) == 0 &&
                         noise->bytes().size() == static_cast<size_t>(noise->width()) * noise->height();
  const int nw = noise ? noise->width() : 1, nh = noise ? noise->height() : 1;
  const uint8_t* noiseBytes = fastNoise ? noise->bytes().data() : nullptr;

  // Plain copies: the pixel writes below could otherwise alias the input and force reloads.
  const float x0 = in.worldRect.x, y0 = in.worldRect.y, cx = in.center.x, cy = in.center.y;
  const float noiseScale = in.noiseScale, alphaScale = 255.0f * std::clamp(in.color.w, 0.0f, 1.0f);
  const float noiseU = noiseScale * static_cast<float>(nw), noiseV = noiseScale * static_cast<float>(nh);
  const float stepX = in.worldRect.width / static_cast<float>(mw);
  const float stepY = in.worldRect.height / static_cast<float>(mh);
  fogRow_.assign(static_cast<size_t>(mw), fog);
  clearRow_.assign(static_cast<size_t>(mw), clear);
  auto& px = texture_->mutablePixels();
  for (int j = 0; j < mh; ++j) {
    const float wy = y0 + (static_cast<float>(j) + 0.5f) * stepY;
    const float dy = wy - cy;
    const float dy2 = dy * dy;
    render::Color32* row = px.data() + static_cast<size_t>(j) * mw;
    if (dy2 >= outer2) {
      std::memcpy(row, fogRow_.data(), sizeof(render::Color32) * mw);
      continue;
    }
    const uint8_t* noiseRow = nullptr;
    if (noiseBytes) {
      const float fy = wy * noiseV;
      noiseRow = std::fabs(fy) < 1e9f ? noiseBytes + static_cast<size_t>(FloorToLong(fy) & (nh - 1)) * nw : nullptr;
    }
    auto pixel = [&](int i) {
      const float wx = x0 + (static_cast<float>(i) + 0.5f) * stepX;
      const float dx = wx - cx;
      const float d2 = dx * dx + dy2;
      if (d2 <= inner2) return clear;
      if (d2 >= outer2) return fog;
      // Only the ring between the clear circle and the full fog costs a root and a sample.
      float n = 0;
      if (noiseRow) {
        const float fx = wx * noiseU;
        if (std::fabs(fx) < 1e9f) n = static_cast<float>(noiseRow[FloorToLong(fx) & (nw - 1)]) * (1.0f / 255.0f);
      } else if (noise) {
        n = noise->SampleRed(wx * noiseScale, wy * noiseScale);
      }
      const float edge = radius + edgeNoise * n;
      const float d = std::sqrt(d2);
      float t = invSoft > 0 ? (d - edge) * invSoft : (d > edge ? 1.0f : 0.0f);
      t = t < 0 ? 0 : (t > 1 ? 1 : t);
      const float a = t * t * (3.0f - 2.0f * t);
      return render::Color32{fog.r, fog.g, fog.b, static_cast<uint8_t>(a * alphaScale + 0.5f)};
    };
    // Columns wholly outside the outer circle or inside the clear one are filled at once;
    // the bounds are strict, so the columns computed one by one cover every doubtful one.
    auto column = [&](float wx) { return (wx - x0) / stepX - 0.5f; };
    auto clampCol = [&](float c) { return static_cast<int>(std::clamp(c, -1.0f, static_cast<float>(mw))); };
    const float xo = std::sqrt(outer2 - dy2);
    const int fogLeft = std::max(0, clampCol(std::floor(column(cx - xo))));       // [0, fogLeft)
    const int fogRight = std::min(mw, clampCol(std::ceil(column(cx + xo))) + 1);  // [fogRight, mw)
    int clearFrom = fogRight, clearTo = fogRight;                                 // [clearFrom, clearTo)
    if (dy2 < inner2) {
      const float xi = std::sqrt(inner2 - dy2);
      clearFrom = std::clamp(clampCol(std::floor(column(cx - xi))) + 1, fogLeft, fogRight);
      clearTo = std::clamp(clampCol(std::ceil(column(cx + xi))), clearFrom, fogRight);
    }
    // Runs are copied from ready rows: a plain memory copy, where a fill of the four-byte
    // colour would be assembled pixel by pixel.
    std::memcpy(row, fogRow_.data(), sizeof(render::Color32) * fogLeft);
    for (int i = fogLeft; i < clearFrom; ++i) row[i] = pixel(i);
    if (clearTo > clearFrom) std::memcpy(row + clearFrom, clearRow_.data(), sizeof(render::Color32) * (clearTo - clearFrom));
    for (int i = clearTo; i < fogRight; ++i) row[i] = pixel(i);
    if (mw > fogRight) std::memcpy(row + fogRight, fogRow_.data(), sizeof(render::Color32) * (mw - fogRight));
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
  // The software renderer's stretch of one large picture over a large screen area reads past
  // the picture (seen with 480 x 270 over 1920 x 1080), so the mask goes in bands of rows,
  // each a small stretch; the bands meet on texel edges, so the seams do not show.
  const int bands = BandCount(tex->width(), tex->height(), r);
  const int mh = tex->height();
  for (int k = 0; k < bands; ++k) {
    const float v0 = static_cast<float>(mh * k / bands) / static_cast<float>(mh);
    const float v1 = static_cast<float>(mh * (k + 1) / bands) / static_cast<float>(mh);
    const float y0 = r.yMin() + r.height * v0, y1 = r.yMin() + r.height * v1;
    const engine::Vec2 corners[4] = {{r.xMin(), y0}, {r.xMin(), y1}, {r.xMax(), y1}, {r.xMax(), y0}};
    draw.renderer.DrawQuad(tex, corners, render::Rect{0, v0, 1, v1 - v0}, render::Color::White());
  }
}

int FogOfWarEffect::BandCount(int maskWidth, int maskHeight, render::Rect screenRect) {
  // Keeps each band's texels x covered pixels far below the sizes that fail.
  constexpr double kLimit = 2e10;
  const double product = static_cast<double>(maskWidth) * maskHeight * std::max(0.0f, screenRect.width) *
                         std::max(0.0f, screenRect.height);
  const int bands = static_cast<int>(std::ceil(std::sqrt(product / kLimit)));
  return std::clamp(bands, 1, std::max(1, maskHeight));
}

}  // namespace tdw
