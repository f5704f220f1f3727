#pragma once
// The admin window's icon upload: every PNG or JPEG in the admin's icon folder whose name
// matches a definition on this client goes to the server in chunks, one picture per frame;
// the rest are named as skipped.
#include "engine/Routine.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class AdminSystem;

engine::Routine UploadItemImagesRoutine(engine::World& world, AdminSystem* admin);

}  // namespace tdw
