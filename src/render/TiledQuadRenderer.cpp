/*
 * Projects the quad's four world corners to the screen and draws them textured and tinted,
 * skipping a missing texture or zero alpha.
 */
#include "render/TiledQuadRenderer.h"

#include "render/Renderer.h"

namespace tdw::render {

void TiledQuadRenderer::Draw(DrawContext& ctx) {
  if (!texture || color.a <= 0) return;
  const Vec2 screen[4] = {ctx.ToScreen(corners[0]), ctx.ToScreen(corners[1]), ctx.ToScreen(corners[2]),
                          ctx.ToScreen(corners[3])};
  ctx.renderer.DrawQuad(texture.get(), screen, uv, color);
}

}  // namespace tdw::render
