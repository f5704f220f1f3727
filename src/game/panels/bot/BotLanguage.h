#pragma once
// The interface tests switch the language for their pictures, but the language a player chose
// stays what is stored: a bot that ends or quits in the middle of a test opens next time in
// its own language, and a test that switches back goes to that language, not to a fixed one.
#include "game/data/GameLanguage.h"

namespace tdw {

class LocalizationManager;

namespace BotLanguage {

// Sets the shown language (the panels re-text themselves) and puts the stored choice back.
void Switch(LocalizationManager& loc, GameLanguage language);
// The player's own language: the stored choice, else the language shown now.
GameLanguage Players(const LocalizationManager& loc);

}  // namespace BotLanguage
}  // namespace tdw
