/*
 * Gives a world the bot component and that bot's preferences file when LoadTestMode::BotIndex() is
 * above 0, and returns before changing anything otherwise.
 */
#include "game/panels/bot/BotModule.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/load_test/LoadTestModule.h"

namespace tdw::BotModule {

std::string PreferencesFile(int bot) { return fmt::format("preferences_bot_{:03d}.txt", bot); }

void InstallClient(engine::World& world) {
  engine::World::Scope scope(world);
  const int bot = LoadTestMode::BotIndex();
  if (bot <= 0) return;
  const auto own = world.persistentDataPath() / PreferencesFile(bot);
  if (world.prefs().File() != own) world.prefs().Open(own);
  auto* harness = LoadTestModule::HarnessObject(world);
  // A repeated call finds the component already there and only sets its index again.
  auto* component = harness->GetComponent<LoadTestMode::Bot>();
  if (!component) component = harness->AddComponent<LoadTestMode::Bot>();
  component->botIndex = bot;
}

}  // namespace tdw::BotModule
