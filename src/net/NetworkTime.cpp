/*
 * Looks up the current world's services on each call and keeps no state; without a world both
 * results are 0.
 */
#include "net/NetworkTime.h"

#include "engine/World.h"
#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

namespace tdw::net {

double NetworkTime::time() {
  engine::World* w = engine::World::Current();
  if (!w) return 0;
  // The server is asked first, so a world running both reads the server's clock, not the client's
  // estimate.
  if (auto* s = w->FindService<NetworkServer>(); s && s->active()) return s->Now();
  if (auto* c = w->FindService<NetworkClient>(); c && c->active()) return c->ServerTimeEstimate();
  return w->time().unscaledTime;
}

double NetworkTime::rtt() {
  engine::World* w = engine::World::Current();
  if (!w) return 0;
  if (auto* s = w->FindService<NetworkServer>(); s && s->active()) return 0;
  if (auto* c = w->FindService<NetworkClient>(); c && c->active()) return c->rtt();
  return 0;
}

}  // namespace tdw::net
