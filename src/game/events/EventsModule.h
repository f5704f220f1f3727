#pragma once
// What the world events bring to a world: the winter event's and the invaders raid's quests;
// on the server the kraken event hears the glitter that wins its queue or its design, and loot
// notices show experience after the event boosts.
namespace tdw::engine {
class World;
}

namespace tdw::EventsModule {

// Both sides read which raid quests are open.
void InstallShared(engine::World& world);
// The server's event machinery: the calendar's ticker, the event pieces of data/events with
// their spawners, and the switchboard's start-up application. False for a broken event file.
bool InstallServer(engine::World& world);
// The Champions collection hears the skins' loads and grants.
void ListenToLoadout(engine::World& world);

// The hunt's and the kraken's part in the deaths, elite points and poison shots of computer
// ships, and the event boost of the reward notices.
void ListenToNpc(engine::World& world);

// The event boosts of a player's experience and elite grants.
void ListenToPlayerGains(engine::World& world);
// What the player's quests ask of the event quests, the winter event, the reward granter and
// the trophies (both sides).
void ListenToQuests(engine::World& world);
// The networked event objects both sides hold (server, client's game scene): the event-quest
// manager with its pool, the roaming-ship managers and gain boosts of data/events, the winter
// event's manager (off until its state file turns it on), the kraken event's manager, the
// invaders raid, the hunt admirals and the Champions event. False for a broken event file.
bool InstallNeighbours(engine::World& world);
// The login's deliveries: the winter event's gift notices.
void ListenToLoginDeliveries(engine::World& world);

}  // namespace tdw::EventsModule
