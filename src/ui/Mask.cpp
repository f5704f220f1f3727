/*
 * Computes the screen rectangle a mask clips to.
 */
#include "ui/Mask.h"

#include "engine/GameObject.h"
#include "ui/Canvas.h"
#include "ui/RectTransformUtility.h"

namespace tdw::ui {

render::Rect RectMask2D::canvasRect() {
  auto* rt = RectTransform::Of(&gameObject());
  if (!rt) return {};
  auto* canvas = gameObject().GetComponentInParent<Canvas>();
  // Moves pending layout changes into the transforms before the corners are projected to the
  // screen.
  rt->SyncChain();
  return RectTransformUtility::ScreenRect(rt, canvas ? canvas->eventCamera() : nullptr);
}

}  // namespace tdw::ui
