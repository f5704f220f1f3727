#pragma once
// The headless test bot of a process started with "-bot N": it logs in with the test token of
// its number as account 990000000 + N and plays by its own switches. The bot client's own
// work (login, play loop, run logs) is not in this build yet: the component only marks the
// process as bot N.
#include "engine/Component.h"

namespace tdw {

class LoadTestBot : public engine::Component {
 public:
  int botIndex = 0;
};

}  // namespace tdw
