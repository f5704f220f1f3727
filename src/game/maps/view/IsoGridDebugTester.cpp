/*
 * Polls the left mouse button and, on a press, finds the bridge and then the camera before writing
 * any result, so a click that lacks either logs an error and leaves the last cell and blocked flag
 * unchanged.
 */
#include "game/maps/view/IsoGridDebugTester.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "render/Camera.h"
#include "render/Input.h"

namespace tdw {

using engine::Vec3;

void IsoGridDebugTester::Update() {
  render::Input* input = render::Input::Current();
  if (!input || !input->GetMouseButtonDown(0)) return;
  IsoGridBridge* bridge = IsoGridBridge::Instance(world());
  if (!bridge) {
    engine::Log::Error(
        "[IsoGridDebugTester] IsoGridBridge.Instance yok — sahnede IsoGridBridge kurulu mu, Grid alanı atanmış mı "
        "kontrol et.");
    return;
  }
  render::Camera* camera = cam.Get();
  if (!camera) camera = render::Camera::Main(world());
  if (!camera) {
    engine::Log::Error("[IsoGridDebugTester] Kamera bulunamadı.");
    return;
  }
  const Vec3 p = camera->ScreenToWorldPoint(input->mousePosition());
  // The camera's z is dropped; the cell comes from x and y alone.
  lastCell = bridge->WorldToCell({p.x, p.y, 0});
  (void)bridge->CellToWorldCenter(lastCell);
  lastBlocked = bridge->IsBlocked(lastCell);
}

}  // namespace tdw
