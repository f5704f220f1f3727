#include "game/shell/SeaVisualMode.h"

namespace tdw {

void SeaVisualMode::Apply(OnlineSeaMap* /*map*/) {}

}  // namespace tdw
