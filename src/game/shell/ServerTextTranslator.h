#pragma once
// Texts the server composes arrive in the server's language, placeholders already filled.
// The translator recognises such a text as the rendering of a localisation entry (in any of
// the eight languages, whole or as a template with values) and renders the same entry in the
// client's current language with the same values. Anything it does not recognise, and any
// error inside, gives the text back unchanged. Its tables are built per world, for the
// world's localisation table, on first use or off the main thread when the local player
// logs in (LocalLoginStarting).
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/data/LocalizationManager.h"
#include "util/Regex.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class ServerTextTranslator {
 public:
  struct Template {
    std::string key;
    util::Regex rx;
    std::vector<int> order;  // placeholder numbers in order of first appearance
    std::string anchor;      // longest trimmed literal piece, a cheap pre-test
    size_t literalLength = 0;
  };

  // What one build produces from an entry list.
  struct Tables {
    std::unordered_map<std::string, std::string> exact;  // whole trimmed text -> key
    std::vector<Template> templates;                     // longest literal first
  };

  // Engine steps one template match may take (ICU's time limit). Server texts carry
  // player-chosen content, so a hostile line must not stall the frame: over the limit
  // counts as no match.
  static constexpr int kMatchTimeLimit = 30;
  // Table texts never use more holes than this; larger numbers are not taken as holes we can fill.
  static constexpr int kMaxPlaceholder = 999;

  // The current world's translation of a server text; the text itself without a world.
  static std::string Translate(std::string_view text);
  // Starts building the current world's tables off the main thread.
  static void PrewarmAsync();
  // Prewarms the world's tables whenever its local player logs in; the boot does it for every world.
  static void Bootstrap(engine::World& world);

  // The table build over a copy of the entries (also what the prewarm runs off the main thread).
  static Tables Build(const std::vector<LocalizationEntry>& entries);
  // A template from one placeholder-bearing text, or nothing when it is unfit for recognition.
  static std::optional<Template> MakeTemplate(const std::string& key, std::string_view text);
  // Every closing brace doubled, every opening brace doubled unless a placeholder starts there.
  static std::string EscapeForFormat(std::string_view text);

  // Test hook: forgets the current world's tables and any pending prewarm (waiting for it first).
  static void ResetForTests();
  // True while a prewarm's result has not been taken over yet (current world).
  static bool PrewarmPending();
  // Test hook: the current world's next background builds throw, as a failing prewarm would.
  static void SetPrewarmFailsForTests(bool fails);
};

}  // namespace tdw
