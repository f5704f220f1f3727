#pragma once
// The regression run's state, shared by its two halves: the first (the computer ships' sail
// penalty, routes past islands, the hit points between shot and landing, the first shot in
// PvP) and the second (bonus-map passes, the scout item, the daily run limit, saving on
// logout), which goes on in the same routine and report.
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Routine.h"
#include "game/load_test/ReportWriter.h"

namespace tdw {

class ServerLogger;

struct V35RunState {
  ServerLogger* logger = nullptr;
  ReportWriter report;
  ReportWriter routes;
  int accountA = 0;
  int accountB = 0;
  engine::Handle<engine::GameObject> a;
  engine::Handle<engine::GameObject> b;
  bool Alive() const { return a && b && !a->Destroyed() && !b->Destroyed(); }
};

// The second half: steps 5, 6, 8 and 7 in that order, then the end row.
engine::Routine V35ServerSecondHalf(V35RunState& s);

}  // namespace tdw
