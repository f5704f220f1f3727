// The language test: every Turkish text of the table turned into each language through the
// server-text translator, compared with the table's own column, and one real refusal of the
// server read back from the logbook in English and German.
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotLanguage.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/settings/LogbookPanelUI.h"
#include "game/shell/ServerTextTranslator.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"
#include "util/Regex.h"
#include "util/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

struct NamedLanguage {
  GameLanguage language;
  std::string_view name;
};
// Turkish comes last and is the table's source column as well, so that pass checks that the
// translator leaves each Turkish text unchanged.
constexpr std::array<NamedLanguage, 8> kBulkLanguages{{{GameLanguage::English, "English"},
                                                       {GameLanguage::German, "German"},
                                                       {GameLanguage::French, "French"},
                                                       {GameLanguage::Spanish, "Spanish"},
                                                       {GameLanguage::Portuguese, "Portuguese"},
                                                       {GameLanguage::Italian, "Italian"},
                                                       {GameLanguage::Romanian, "Romanian"},
                                                       {GameLanguage::Turkish, "Turkish"}}};
constexpr std::array<NamedLanguage, 2> kServerLanguages{{{GameLanguage::English, "English"},
                                                         {GameLanguage::German, "German"}}};

// The entry's text for a language; Turkish for Turkish and any other value.
const std::string& Col(const LocalizationEntry& e, GameLanguage language) { return e.Text(language); }

// Reads the message at the back of the logbook's list. A missing world, missing logbook or empty
// list gives "(none)", so the caller can still write its row.
std::string LastLog() {
  auto* w = engine::World::Current();
  auto* logbook = w ? w->FindObjectOfType<LogbookPanelUI>(true) : nullptr;
  if (!logbook || logbook->entries.empty()) return "(none)";
  return logbook->entries.back().message;
}

}  // namespace

// Fills the Turkish text and the language's text with the same samples, translates the filled
// Turkish and compares the two. For example, "{0} - {1}" becomes "Kpt7x - 4/1" on both sides
// before the comparison. The caller must switch the shown language to the same value first, since
// Translate is given the text alone and no language.
Bot::I18nBulkResult Bot::I18nBulkPass(const std::vector<LocalizationEntry>& entries, GameLanguage language) {
  // The samples all differ, so a translation that puts an argument into the wrong hole yields
  // another text and counts as a mismatch. They are static, so the views in args stay valid.
  static constexpr std::array<std::string_view, 5> kSamples{"Kpt7x", "4/1", "1.234", "Qz9", "77"};
  const util::FormatArg args[] = {kSamples[0], kSamples[1], kSamples[2], kSamples[3], kSamples[4]};
  // Matches numbered holes with or without a format part, such as {0} or {1:N0}, but not a named
  // one such as {name}. A match in the Turkish source decides whether the entry counts as a
  // template or as plain text.
  const auto placeholder = util::Regex::Compile(R"(\{(\d+)(?::[^}]*)?\})");
  I18nBulkResult r;
  for (const auto& entry : entries) {
    if (util::IsNullOrWhiteSpace(entry.turkish)) continue;
    const std::string source = util::Trim(entry.turkish);
    const std::string& column = Col(entry, language);
    if (util::IsNullOrWhiteSpace(column)) continue;
    const std::string target = util::Trim(column);
    // A text whose holes do not parse, or name an argument past the five samples, is skipped.
    auto formattedSource = util::TryFormat(source, args);
    auto formattedTarget = util::TryFormat(target, args);
    if (!formattedSource || !formattedTarget) continue;
    const std::string got = ServerTextTranslator::Translate(*formattedSource);
    if (placeholder && placeholder->IsMatch(source)) {
      if (got == *formattedTarget) {
        ++r.templatesOk;
      } else {
        ++r.mismatches;
        // The size is tested before the push, so the list holds at most six samples. Plain texts
        // stop adding once four are present, which leaves room for at least two template
        // mismatches.
        if (r.samples.size() <= 5) r.samples.push_back(entry.key + ": got='" + got + "' want='" + *formattedTarget + "'");
      }
    } else {
      ++r.plainTotal;
      // A plain text passes in its formatted or its raw form, since formatting can alter a text
      // that has no numbered hole.
      if (got == *formattedTarget || got == target) {
        ++r.plainOk;
      } else if (r.samples.size() <= 3) {
        r.samples.push_back("PLAIN " + entry.key + ": got='" + got + "' want='" + *formattedTarget + "'");
      }
    }
  }
  return r;
}

engine::Routine Bot::I18nTest(net::NetworkIdentity& me, std::string) {
  const auto E = this->E("i18n_", true);
  // The routine sleeps many times and the player object may be gone when it wakes, so it keeps a
  // handle and resolves it at each use instead of holding the reference.
  const engine::Handle<net::NetworkIdentity> meHandle(&me);
  co_await engine::WaitSeconds(5);
  auto* loc = LocalizationManager::Instance();
  if (!loc || !loc->database) {
    E("error", "no LocalizationManager");
    co_return;
  }
  const auto database = loc->database;
  for (const auto& [language, name] : kBulkLanguages) {
    // Fetched again in each round because the frame wait below may have outlived the manager.
    loc = LocalizationManager::Instance();
    if (!loc) co_return;
    // Must come before the bulk pass, which translates into whatever language is shown.
    BotLanguage::Switch(*loc, language);
    const I18nBulkResult r = I18nBulkPass(database->entries, language);
    const std::string key = "bulk_" + std::string(name);
    E(key, "templates ok=" + std::to_string(r.templatesOk) + " mismatch=" + std::to_string(r.mismatches) +
               " | plain ok=" + std::to_string(r.plainOk) + "/" + std::to_string(r.plainTotal));
    for (const auto& sample : r.samples) E(key + "_sample", sample);
    // Gives each language its own frame, so the client is not held up for all eight passes at
    // once.
    co_await engine::NextFrame();
  }
  for (const auto& [language, name] : kServerLanguages) {
    loc = LocalizationManager::Instance();
    if (!loc) co_return;
    BotLanguage::Switch(*loc, language);
    // A bot in no guild: the server refuses the donation with its "not in a guild" notice.
    if (auto* self = meHandle.Get())
      if (auto* guild = self->GetComponent<PlayerGuildOnline>()) guild->CmdDonate(int64_t{1}, int64_t{0});
    // The command's answer arrives later as a logbook entry. LastLog takes whichever entry is
    // newest by then, so the row prints the shown and the expected text side by side and gives no
    // verdict.
    co_await engine::WaitSeconds(2);
    loc = LocalizationManager::Instance();
    // Looked up after the switch, so the expected text is in the language under test.
    const std::string expected = loc ? loc->Get("GUILD_NOT_IN_GUILD", "?") : "?";
    E("server_msg_" + std::string(name), "shown='" + LastLog() + "' expected='" + expected + "'");
  }
  if ((loc = LocalizationManager::Instance())) BotLanguage::Switch(*loc, GameLanguage::English);
  E("done", true);
}

}  // namespace tdw
