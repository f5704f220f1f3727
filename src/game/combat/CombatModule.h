#pragma once
// What cannon combat and its presentation bring to a world: the combat visual spawner (the
// server's sends each salvo's visual message, a client's plays it) and a client's damage numbers.
namespace tdw::engine {
class World;
}

namespace tdw::CombatModule {

// The server half of the visual spawner.
void InstallServer(engine::World& world);
// The ammunition as a section of the session save.
void ListenToSessionSave(engine::World& world);
// The server's answer to a player ship's hit points: a critical hit's factor.
void AnswerPlayerStats(engine::World& world);
// How a player ship's hit points show on its look, once per world on both sides: its flames,
// its hit and explosion, and the sunk look that hides all but the effects still playing.
void ListenToPlayerLooks(engine::World& world);
// The client's game scene: the visual spawner and the damage numbers.
void InstallClientScene(engine::World& world);

}  // namespace tdw::CombatModule
