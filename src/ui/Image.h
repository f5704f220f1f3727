#pragma once
// Shows a sprite (or plain colour without one) in its rectangle: stretched, nine-sliced by
// the sprite's border, or partly filled (horizontally, vertically or radially) for bars
// and cooldowns. Its preferred layout size is the sprite's size.
#include <memory>

#include "render/Sprite.h"
#include "ui/Graphic.h"

namespace tdw::ui {

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Fill origins by method: Horizontal Left 0 / Right 1; Vertical Bottom 0 / Top 1;
// Radial90 BottomLeft 0, TopLeft 1, TopRight 2, BottomRight 3;
// Radial180 and Radial360 Bottom 0, Left 1 (Radial360: Right 1), Top 2, Right 3 (Radial360: Left 3).
namespace FillOrigin {
enum Horizontal { Left = 0, Right = 1 };
enum Vertical { Bottom = 0, Top = 1 };
enum Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum Origin180 { Bottom180 = 0, Left180 = 1, Top180 = 2, Right180 = 3 };
enum Origin360 { Bottom360 = 0, Right360 = 1, Top360 = 2, Left360 = 3 };
}  // namespace FillOrigin

class Image : public Graphic, public ILayoutElement {
 public:
  std::shared_ptr<render::Sprite> sprite;
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  bool fillClockwise = true;
  int fillOrigin = 0;
  float pixelsPerUnitMultiplier = 1;

  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();
  // Sprite pixels per canvas unit.
  float pixelsPerUnit() const;

  void PopulateMesh(UiMesh& mesh) override;
  const render::Texture* mainTexture() const override;

  float preferredWidth() override;
  float preferredHeight() override;

 private:
  void AddSimple(UiMesh& mesh, Rect r, Rect uv);
  void AddSliced(UiMesh& mesh, Rect r);
  void AddFilled(UiMesh& mesh, Rect r, Rect uv);
};

}  // namespace tdw::ui
