/*
 * Sets up the chat objects of a server or client world and answers the guild code's question
 * whether a description holds a banned word.
 */
#include "game/chat/ChatModule.h"

#include <string>

#include "engine/World.h"
#include "game/chat/ChatCommandManager.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/chat/ChatProfanityFilter.h"
#include "game/common/GameEvent.h"
#include "game/guild/GuildTextEvents.h"

namespace tdw::ChatModule {

bool InstallServer(engine::World& world) {
  ChatNetworkManager::EnsureSceneObject(world);
  ChatCommandManager::EnsureSceneObject(world);
  // The result speaks for the profanity filter alone.
  return ChatProfanityFilter::EnsureSceneObject(world) != nullptr;
}

void InstallClientScene(engine::World& world) { ChatNetworkManager::EnsureSceneObject(world); }

void ListenToGuild(engine::World& world) {
  // Without a filter in the scene the description passes.
  GameEvent<GuildDescriptionCheckAsked>::Subscribe(world, [&world](const GuildDescriptionCheckAsked& e) {
    // Looked up at each event, so a filter added or removed later counts. The world is captured by
    // reference and must outlive the subscription.
    auto* filter = world.GetSingleton<ChatProfanityFilter>();
    std::string word;
    if (!filter || !filter->ContainsBannedWord(e.text, &word)) return;
    if (e.banned) *e.banned = true;
    if (e.matched) *e.matched = word;
  });
}

}  // namespace tdw::ChatModule
