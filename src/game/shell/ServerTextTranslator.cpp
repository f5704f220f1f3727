/*
 * Finds the localization key behind a finished server text and writes the text again in the
 * current language. Build makes two tables from the database: exact texts, and regex templates for
 * texts with numbered placeholders. Translate first has Ensure match the tables to the manager's
 * database, then tries the whole text and after that its single lines. Prewarm may build the
 * tables on another thread beforehand, and Ensure collects that result or builds on the spot. The
 * tables and the pending task are kept per world.
 */
#include "game/shell/ServerTextTranslator.h"

#include <algorithm>
#include <exception>
#include <future>
#include <stdexcept>
#include <unordered_set>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/guild/GuildViewEvents.h"
#include "game/player/PlayerViewEvents.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// Matches {0} as well as {0:N2}, with the number in group 1. The prewarm thread gets here through
// Build too; C++ makes the initialisation of a local static thread-safe.
const util::Regex& Placeholder() {
  static const util::Regex rx = *util::Regex::Compile(R"(\{(\d+)(?::[^}]*)?\})");
  return rx;
}

// The tables of one world, keyed by the database they were built from. Only the world's own
// thread touches them; the prewarm works on its own copy and hands back its result through
// the future.
struct State {
  // Owning the database keeps its address from being reused, so comparing pointers reliably tells
  // a new database from the old one.
  std::shared_ptr<const LocalizationDatabase> builtFor;
  ServerTextTranslator::Tables tables;
  std::unordered_map<int, std::unordered_set<std::string>> byLanguage;
  std::shared_ptr<const LocalizationDatabase> warmFor;
  std::future<ServerTextTranslator::Tables> warmTask;
  bool prewarmFails = false;
  ViewSubscription loginStarting;
  ViewSubscription guildStarted;
  // The world's manager as last looked up; kept so that a translation needs one search only.
  engine::Handle<LocalizationManager> manager;
};

// Looked up on every translation: the world's singleton slot is the cheap way back to it.
State& StateOf(engine::World& world) {
  if (auto* s = world.GetSingleton<State>()) return *s;
  auto& s = world.Service<State>();
  world.SetSingleton<State>(&s);
  return s;
}

// Values outside 1..7 fall back to column 0, which keeps the result within the eight columns Build
// reads.
int ColumnOf(GameLanguage language) {
  const int v = static_cast<int>(language);
  return v >= 1 && v <= 7 ? v : 0;
}

void Ensure(State& s, const std::shared_ptr<const LocalizationDatabase>& db) {
  // Compares identity, not content: new tables are built when the manager holds another database
  // object.
  if (s.builtFor == db) return;
  ServerTextTranslator::Tables built;
  bool have = false;
  if (s.warmFor == db && s.warmTask.valid()) {
    try {
      // Blocks until the background build ends and rethrows its exception; after a failure the
      // tables are built here instead.
      built = s.warmTask.get();
      have = true;
    } catch (const std::exception& e) {
      engine::Log::Warning("[ServerTextTranslator] Arka plan tablo kurulumu başarısız: {}", e.what());
    }
  }
  // Still valid only if the task was for another database, since get releases the future even when
  // it throws. Its result is dropped.
  if (s.warmTask.valid()) s.warmTask.wait();
  s.warmTask = {};
  s.warmFor.reset();
  if (!have) built = ServerTextTranslator::Build(db->entries);
  // Set only after the build has succeeded, so a build that throws leaves the old tables with
  // their old database. The language sets come from the old database and must go too.
  s.builtFor = db;
  s.byLanguage.clear();
  s.tables = std::move(built);
}

// Collects one language's trimmed texts without placeholders, on the first request for that column
// after a rebuild.
const std::unordered_set<std::string>& LanguageSet(State& s, const LocalizationDatabase& db, int column) {
  auto [it, fresh] = s.byLanguage.try_emplace(column);
  if (fresh) {
    for (const auto& e : db.entries) {
      std::string t = util::Trim(e.Text(static_cast<GameLanguage>(column)));
      if (t.empty() || Placeholder().IsMatch(t)) continue;
      it->second.insert(std::move(t));
    }
  }
  return it->second;
}

// The translated line with the trimmed part replaced, or nothing.
std::optional<std::string> TranslateLine(State& s, const LocalizationManager& manager, std::string_view line) {
  const std::string trimmed = util::Trim(line);
  if (trimmed.empty()) return std::nullopt;
  const LocalizationDatabase& db = *manager.database;
  // A line already in the current language stays as it is. Otherwise a text shared by several keys
  // could be looked up under the wrong key and change its wording.
  if (LanguageSet(s, db, ColumnOf(manager.CurrentLanguage())).count(trimmed)) return std::nullopt;

  // Keeps the spacing around the text: in "  Hello " lead is 2, the trimmed part is 5 long, and
  // the tail starts at 7.
  const size_t lead = line.size() - util::TrimStart(line).size();
  auto rebuild = [&](const std::string& middle) {
    std::string out(line.substr(0, lead));
    out += middle;
    out += line.substr(lead + trimmed.size());
    return out;
  };

  if (auto it = s.tables.exact.find(trimmed); it != s.tables.exact.end())
    return rebuild(manager.Get(it->second, trimmed));

  // The first template that matches decides, even when its target turns out empty or cannot be
  // formatted; later ones are not tried.
  for (const auto& t : s.tables.templates) {
    // The anchor is the template's longest fixed piece, so a line without it cannot match and the
    // costlier regex is skipped.
    if (!t.anchor.empty() && trimmed.find(t.anchor) == std::string::npos) continue;
    auto m = t.rx.Search(trimmed);
    if (!m) continue;
    const std::string target = manager.Get(t.key, "");
    if (target.empty()) return std::nullopt;
    // Arguments are indexed by placeholder number, not by position in the line. With order {1, 0},
    // highest is 1, two arguments are made and the first group fills args[1]. Numbers the template
    // skips stay empty strings.
    const int highest = *std::max_element(t.order.begin(), t.order.end());
    std::vector<util::FormatArg> args(static_cast<size_t>(highest) + 1, util::FormatArg(std::string()));
    for (size_t k = 0; k < t.order.size(); ++k) {
      std::string value = m->Group(k + 1).value_or(std::string());
      // A captured value that is itself a known text, such as a name in the database, is
      // translated as well.
      if (auto ex = s.tables.exact.find(util::Trim(value)); ex != s.tables.exact.end())
        value = manager.Get(ex->second, value);
      args[static_cast<size_t>(t.order[k])] = util::FormatArg(value);
    }
    auto formatted = util::TryFormat(ServerTextTranslator::EscapeForFormat(target), args);
    if (!formatted) return std::nullopt;
    return rebuild(*formatted);
  }
  return std::nullopt;
}

}  // namespace

// Turns a text with placeholders into a regex whose groups are numbered by appearance:
// "{1}ship{0}" captures number 1 first, so order is {1, 0}. Returns nothing when the text is
// unsuitable as a template.
std::optional<ServerTextTranslator::Template> ServerTextTranslator::MakeTemplate(const std::string& key,
                                                                                   std::string_view text) {
  Template t;
  t.key = key;
  std::string pattern = "^";
  std::vector<int> seen;  // placeholder number at each group position
  auto addLiteral = [&](std::string_view piece) {
    pattern += util::EscapeRegex(piece);
    const std::string trimmed = util::Trim(piece);
    const size_t len = util::Utf16Length(trimmed);
    t.literalLength += len;
    if (len > util::Utf16Length(t.anchor)) t.anchor = trimmed;
  };
  size_t last = 0;
  for (const auto& m : Placeholder().FindAll(text)) {
    addLiteral(text.substr(last, m.position - last));
    last = m.position + m.length;
    auto n = util::ParseInt(m.Group(1).value_or(std::string()));
    // The upper limit also bounds the argument list that TranslateLine sizes by the highest
    // number.
    if (!n || *n < 0 || *n > kMaxPlaceholder) return std::nullopt;
    auto at = std::find(seen.begin(), seen.end(), *n);
    if (at != seen.end()) {
      // A repeated placeholder becomes a back reference, so "{0} against {0}" matches only when
      // both places hold the same value.
      pattern += "\\k<p" + std::to_string(at - seen.begin()) + ">";
    } else {
      pattern += "(?<p" + std::to_string(seen.size()) + ">.+?)";
      seen.push_back(*n);
    }
  }
  if (seen.empty()) return std::nullopt;
  addLiteral(text.substr(last));
  pattern += "$";
  // With so little fixed text a template would match almost any line: "{0}: {1}" has a literal
  // length of only 1.
  if (t.literalLength < 4) return std::nullopt;
  util::RegexOptions options;
  // Lets a captured value span line breaks, which is needed because Translate tries a text of
  // several lines as a whole first.
  options.dotAll = true;
  options.timeLimit = kMatchTimeLimit;
  auto rx = util::Regex::Compile(pattern, options);
  if (!rx) return std::nullopt;
  t.rx = std::move(*rx);
  t.order = std::move(seen);
  return t;
}

// Reads all eight language columns, so a line is recognised in whichever of them it was written.
// It touches no world state, which lets the prewarm run it on another thread.
ServerTextTranslator::Tables ServerTextTranslator::Build(const std::vector<LocalizationEntry>& entries) {
  Tables out;
  std::unordered_set<std::string> pairs;  // key + '\0' + text, one template per distinct pair
  for (const auto& e : entries) {
    if (util::IsNullOrWhiteSpace(e.key)) continue;
    for (int column = 0; column < 8; ++column) {
      const std::string& raw = e.Text(static_cast<GameLanguage>(column));
      if (util::IsNullOrWhiteSpace(raw)) continue;
      std::string text = util::Trim(raw);
      if (Placeholder().IsMatch(text)) {
        // Languages that share a text under one key yield one template. The zero byte separates
        // the parts, so "ab" with "c" differs from "a" with "bc".
        if (!pairs.insert(e.key + '\0' + text).second) continue;
        if (auto t = MakeTemplate(e.key, text)) out.templates.push_back(std::move(*t));
      } else if (util::CodePointCount(text) >= 2) {
        // The first key wins when several share a text. Texts of a single character are left out.
        out.exact.try_emplace(std::move(text), e.key);
      }
    }
  }
  // More fixed text is more specific: "{0} sank {1} in battle" must be tried before "{0} sank
  // {1}", which would match the same line. The stable sort keeps database order among equals.
  std::stable_sort(out.templates.begin(), out.templates.end(),
                   [](const Template& a, const Template& b) { return a.literalLength > b.literalLength; });
  return out;
}

// Doubles each brace that is not part of a numbered placeholder, so the formatter takes it
// literally: "{0} {gold}" becomes "{0} {{gold}}".
std::string ServerTextTranslator::EscapeForFormat(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '}') {
      out += "}}";
      ++i;
    } else if (c == '{') {
      auto m = Placeholder().Search(text, i);
      // The search may find a placeholder further on; only one that starts at this brace is copied
      // unchanged.
      if (m && m->position == i) {
        out += text.substr(i, m->length);
        i += m->length;
      } else {
        out += "{{";
        ++i;
      }
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string ServerTextTranslator::Translate(std::string_view text) {
  if (text.empty()) return std::string(text);
  try {
    auto* world = engine::World::Current();
    if (!world) return std::string(text);
    State& s = StateOf(*world);
    LocalizationManager* manager = s.manager.Get();
    // Looks the manager up again when the handle is empty or its manager is gone.
    if (!manager) s.manager = manager = world->GetSingleton<LocalizationManager>();
    if (!manager || !manager->database) return std::string(text);
    Ensure(s, manager->database);
    if (auto whole = TranslateLine(s, *manager, text)) return *whole;
    if (text.find('\n') == std::string_view::npos) return std::string(text);
    // Carriage returns at line ends are removed before matching, and the result is joined with
    // plain line feeds, even where no line was translated.
    auto pieces = util::Split(text, '\n');
    for (auto& piece : pieces) {
      while (!piece.empty() && piece.back() == '\r') piece.pop_back();
      if (auto t = TranslateLine(s, *manager, piece)) piece = std::move(*t);
    }
    return util::Join(pieces, "\n");
  } catch (const std::exception& e) {
    engine::Log::Warning("[ServerTextTranslator] Çeviri hatası: {}", e.what());
    return std::string(text);
  }
}

namespace {

void Prewarm(engine::World& world) {
  auto* manager = world.GetSingleton<LocalizationManager>();
  if (!manager || !manager->database) return;
  State& s = StateOf(world);
  auto db = manager->database;
  // Nothing to do when the tables, or a task not yet collected, already belong to this database.
  if (s.builtFor == db || (s.warmFor == db && s.warmTask.valid())) return;
  if (s.warmTask.valid()) s.warmTask.wait();
  // The task gets its own copy of the entries and of the failure flag, so it shares no data with
  // the world's thread. An exception stays in the future until Ensure calls get.
  std::vector<LocalizationEntry> copy = db->entries;
  s.warmFor = db;
  s.warmTask = std::async(std::launch::async, [entries = std::move(copy), fail = s.prewarmFails]() {
    if (fail) throw std::runtime_error("prewarm failure requested by a test");
    return ServerTextTranslator::Build(entries);
  });
}

}  // namespace

void ServerTextTranslator::PrewarmAsync() {
  if (auto* w = engine::World::Current()) Prewarm(*w);
}

void ServerTextTranslator::Bootstrap(engine::World& world) {
  State& s = StateOf(world);
  // The login subscription stands for both, so a second call does not subscribe twice.
  if (s.loginStarting.Active()) return;
  s.loginStarting = ViewEvent<LocalLoginStarting>::Subscribe(world, [&world](const LocalLoginStarting&) { Prewarm(world); });
  // The guild's answers are server texts too: their table is built when the local player's
  // guild component starts.
  s.guildStarted = ViewEvent<LocalGuildStarted>::Subscribe(world, [&world](const LocalGuildStarted&) { Prewarm(world); });
}

void ServerTextTranslator::ResetForTests() {
  auto* w = engine::World::Current();
  if (!w) return;
  State& s = StateOf(*w);
  // The running task is waited for before its future is dropped. The subscriptions, the manager
  // handle and the failure flag are kept.
  if (s.warmTask.valid()) s.warmTask.wait();
  s.warmTask = {};
  s.warmFor.reset();
  s.builtFor.reset();
  s.tables = {};
  s.byLanguage.clear();
}

// Stays true after the task has finished, until its result is collected or dropped. Reads the
// singleton slot directly, so asking does not create the state.
bool ServerTextTranslator::PrewarmPending() {
  auto* w = engine::World::Current();
  auto* s = w ? w->GetSingleton<State>() : nullptr;
  return s && s->warmTask.valid();
}

void ServerTextTranslator::SetPrewarmFailsForTests(bool fails) {
  // Affects only prewarms started afterwards, because the flag is copied when a task is launched.
  if (auto* w = engine::World::Current()) StateOf(*w).prewarmFails = fails;
}


}  // namespace tdw
