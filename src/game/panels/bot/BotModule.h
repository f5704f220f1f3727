#pragma once
// The test bot in a client world: with "-bot N" (N above 0) the bot component on the hidden
// "[LoadTest]" object, and the bot's own preferences file, so that bots sharing a data folder
// never rewrite one file and one bot's test settings never reach another. Any other client
// gets nothing.
#include <string>

namespace tdw::engine {
class World;
}

namespace tdw::BotModule {

void InstallClient(engine::World& world);
// Bot N's preferences file in the application data folder ("preferences_bot_007.txt"). The
// program opens its world on it from the start; InstallClient moves a world that is not there.
std::string PreferencesFile(int bot);

}  // namespace tdw::BotModule
