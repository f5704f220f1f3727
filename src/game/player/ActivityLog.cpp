/*
 * Keeps a stack of context frames per world and writes money, item and event records labelled from
 * the innermost frame. Context and Suppress push a frame and return the Scope that ends it. Money
 * and Item find the account through Identify and the labels through LabelsFor, then hand a
 * readable line and a JSON text to ServerAuditLog. Money also notes spends in the top frame to
 * recognise refunds. Login times sit in a separate per-world map, filled by SessionStarted and
 * emptied by SessionEnded.
 */
#include "game/player/ActivityLog.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/GameObject.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

// The open contexts of one world. Scopes hold it weakly: one ended after its world has gone
// ends nothing.
struct Contexts {
  std::shared_ptr<ActivityLog::FrameStack> stack = [] {
    auto s = std::make_shared<ActivityLog::FrameStack>();
    s->reserve(4);
    return s;
  }();
};

// The current world's stack, or none without a current world.
ActivityLog::FrameStack* Stack() {
  auto* w = engine::World::Current();
  return w ? w->Service<Contexts>().stack.get() : nullptr;
}

// The scope gets the stack size after the push, which is the frame's index plus one: the first
// frame gives 1, and 0 is left to mean a scope that holds nothing. Without a current world the
// frame is dropped and such an empty scope returned.
ActivityLog::Scope Push(ActivityLog::Frame f) {
  auto* w = engine::World::Current();
  if (!w) return ActivityLog::Scope();
  const auto& stack = w->Service<Contexts>().stack;
  stack->push_back(std::move(f));
  return ActivityLog::Scope(static_cast<int>(stack->size()), stack);
}

// The pointer leads into the vector, so a later push or the end of the frame's scope can
// invalidate it. Use it at once and don't keep it.
ActivityLog::Frame* Top() {
  auto* s = Stack();
  return s && !s->empty() ? &s->back() : nullptr;
}

// Looks at the whole stack and not just the top, so a Context opened inside a Suppress stays quiet
// too.
bool Suppressed() {
  if (auto* s = Stack())
    for (const auto& f : *s)
      if (f.suppress) return true;
  return false;
}

// Copies the text, because a frame outlives the call that passed the view.
std::optional<std::string> Own(ActivityLog::OptText t) {
  return t ? std::optional<std::string>(std::string(*t)) : std::nullopt;
}

// Login times per world (a server restart forgets them).
struct Sessions {
  std::unordered_map<int, std::chrono::system_clock::time_point> loginAtUtc;
};

struct Who {
  int accountId = 0;
  std::string name;
};

// The account and name concerned: the caller's id, else the player object's profile, else
// its login identity.
Who Identify(const engine::Component* who, int knownAccountId) {
  Who w{knownAccountId, {}};
  if (!who || !who->Owner()) return w;
  if (auto* profile = who->GetComponent<PlayerShipProfileOnline>()) {
    w.name = profile->playerName;
    // The caller's id wins over the profile's; the profile then adds just the name.
    if (w.accountId > 0) return w;
    w.accountId = profile->accountId;
  }
  // The login identity supplies an id but no name, so the name can still be empty here. Money
  // fills that gap from knownName.
  if (w.accountId <= 0)
    if (auto* identity = who->GetComponent<PlayerIdentityOnline>()) w.accountId = identity->playerId;
  return w;
}

struct Labels {
  std::string src;
  std::optional<std::string> detail;
  std::optional<std::string> actor;
  std::string via;
};

// A context without a source falls back to the caller table, while its detail and actor still
// apply. Outer frames are not consulted: a nested context that leaves out the detail hides the
// outer one's.
Labels LabelsFor(std::string_view member, std::string_view file) {
  Labels l;
  const std::string cls = ActivityLog::ClassOf(file);
  l.via = cls + "." + std::string(member);
  const ActivityLog::Frame* top = Top();
  l.src = top && top->src ? *top->src : ActivityLog::ResolveSource(cls, member);
  if (top) {
    l.detail = top->detail;
    l.actor = top->actor;
  }
  return l;
}

// The view points into the given string, so the Labels it comes from must live until the log call
// returns.
ActivityLog::OptText View(const std::optional<std::string>& s) {
  return s ? ActivityLog::OptText(*s) : std::nullopt;
}

}  // namespace

// --- frames ---

void ActivityLog::Scope::Dispose() {
  if (depthPlusOne_ > 0) {
    // Shrinks the stack to the size it had before this frame. With three frames open, ending the
    // second (value 2) leaves one. A stack already shorter than that is left alone, because an
    // outer scope has ended this frame.
    if (auto stack = stack_.lock(); stack && stack->size() >= static_cast<size_t>(depthPlusOne_))
      stack->resize(static_cast<size_t>(depthPlusOne_ - 1));
  }
  // Clearing both members makes a second Dispose do nothing, so the destructor may follow an
  // explicit call.
  depthPlusOne_ = 0;
  stack_.reset();
}

ActivityLog::Scope ActivityLog::Context(OptText src, OptText detail, OptText actor) {
  Frame f;
  f.src = Own(src);
  f.detail = Own(detail);
  f.actor = Own(actor);
  return Push(std::move(f));
}

ActivityLog::Scope ActivityLog::Suppress() {
  Frame f;
  f.suppress = true;
  return Push(std::move(f));
}

// Replaces the detail of the innermost frame for the records that follow; nullopt clears it, and
// without an open frame nothing happens.
void ActivityLog::SetDetail(OptText detail) {
  if (Frame* f = Top()) f->detail = Own(detail);
}

size_t ActivityLog::Depth() {
  auto* s = Stack();
  return s ? s->size() : 0;
}

// --- labels ---

ActivityLog::Caller ActivityLog::Caller::Here(std::source_location loc) {
  return Caller{BareMemberName(loc.function_name()), loc.file_name()};
}

std::string ActivityLog::BareMemberName(std::string_view fn) {
  // "void tdw::PlayerQuestOnline::GrantReward(int)" -> "GrantReward"
  size_t paren = fn.find('(');
  // The parameter list goes first, as its types may contain "::" or spaces that the reverse
  // searches below would find.
  if (paren != std::string_view::npos) fn = fn.substr(0, paren);
  if (size_t colons = fn.rfind("::"); colons != std::string_view::npos) fn = fn.substr(colons + 2);
  // Matters for a function outside any scope, where the return type is still in front: "int Run"
  // becomes "Run".
  if (size_t space = fn.rfind(' '); space != std::string_view::npos) fn = fn.substr(space + 1);
  if (size_t angle = fn.find('<'); angle != std::string_view::npos) fn = fn.substr(0, angle);
  return std::string(fn);
}

std::string ActivityLog::ClassOf(std::string_view file) {
  if (file.empty()) return {};
  if (size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos) file = file.substr(slash + 1);
  // A dot in first place is part of the name and not the start of an extension, so it is kept.
  if (size_t dot = file.rfind('.'); dot != std::string_view::npos && dot != 0) file = file.substr(0, dot);
  // The computer-ship identity keeps the label its records always had.
  if (file == "NpcIdentityOnline") return "NPCIdentityOnline";
  return std::string(file);
}

// Tries "class.member" before the class alone, so single methods can differ from their class:
// AuctionManager.CmdPlaceBid gives "auction_bid", any other AuctionManager member "auction_win".
// Unlisted callers give "code". Money and Item compare some of these labels to choose the
// severity, so renaming one here can change that too.
std::string ActivityLog::ResolveSource(std::string_view cls, std::string_view member) {
  static const std::unordered_map<std::string, std::string> kSourceByCaller = {
      {"AdminConsoleOps", "admin_console"},
      {"AdminSystem", "staff"},
      {"AuctionManager.CmdPlaceBid", "auction_bid"},
      {"AuctionManager", "auction_win"},
      {"ChestOnline", "chest"},
      {"CoinGrantQueueWatcher", "coin_purchase"},
      {"PremiumGrantQueueWatcher", "web_purchase"},
      {"StarterPackGrantQueueWatcher", "web_purchase"},
      {"GlitterPickupOnline", "pickup"},
      {"GuildManagerOnline.ServerCollectTax", "guild_tax"},
      {"GuildManagerOnline", "guild"},
      {"LoadTestMode", "loadtest"},
      {"MojoDataOnline", "mojo_reward"},
      {"MonsterIdentityOnline", "monster_kill"},
      {"NPCIdentityOnline", "npc_kill"},
      {"PlayerBattleRankOnline", "rank_reward"},
      {"PlayerBoardingOnline", "boarding"},
      {"PlayerCombatOnline", "pvp_kill"},
      {"PlayerGuildOnline.CmdDonate", "guild_donate"},
      {"PlayerGuildOnline.CmdPayMember", "guild_pay"},
      {"PlayerGuildOnline", "guild"},
      {"PlayerMarketBuyerOnline", "market"},
      {"PlayerQuestOnline", "quest"},
      {"PlayerRedeemOnline", "redeem_code"},
      {"PlayerSpyOnline", "spy"},
      {"PlayerStarterPackOnline", "starter_pack"},
      {"PlayerTrophyOnline", "trophy"},
      {"PlayerWalletOnline.CmdUseMojoKazan", "mojo_cauldron"},
      {"PlayerItemInventoryOnline.CmdUseItem", "item_use"},
      {"PlayerItemInventoryOnline", "item_use"},
  };
  std::string key = std::string(cls) + "." + std::string(member);
  if (auto it = kSourceByCaller.find(key); it != kSourceByCaller.end()) return it->second;
  if (auto it = kSourceByCaller.find(std::string(cls)); it != kSourceByCaller.end()) return it->second;
  return "code";
}

std::string ActivityLog::CurTr(std::string_view cur) {
  if (cur == "gold") return "Altın";
  if (cur == "pearl") return "İnci";
  if (cur == "coin") return "Coin";
  if (cur == "mojo") return "Mojo";
  if (cur == "crystal") return "Kristal";
  if (cur == "bp") return "BP";
  // An unlisted currency is shown under its own key.
  return std::string(cur);
}

// --- texts ---

std::string ActivityLog::Clip(std::string_view s, size_t max) {
  if (s.empty()) return {};
  std::string out(s);
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return ServerAuditLog::Sanitize(out, max);
}

std::string ActivityLog::Num(int64_t v) { return util::ToText(v); }

std::string ActivityLog::N0(int64_t v) { return util::ToText(v, "N0"); }

// --- records ---

void ActivityLog::Money(const engine::Component* wallet, int accountId, std::string_view cur, int64_t delta,
                        int64_t balanceAfter, std::string_view member, std::string_view file,
                        std::string_view knownName) {
  try {
    if (delta == 0 || Suppressed()) return;
    Who who = Identify(wallet, accountId);
    if (who.name.empty() && !knownName.empty()) who.name = std::string(knownName);
    Labels l = LabelsFor(member, file);

    bool refund = false;
    // Spends are remembered as positive amounts in the innermost frame. A gain of the same
    // currency and exactly the same amount in that frame counts as a refund and uses the spend up:
    // after -500 gold, the first +500 is marked "(iade)" and a second +500 is not. Without an open
    // context nothing is matched.
    if (Frame* top = Top()) {
      if (delta < 0) {
        top->spends.emplace_back(std::string(cur), -delta);
      } else {
        for (auto it = top->spends.begin(); it != top->spends.end(); ++it) {
          if (it->first == cur && it->second == delta) {
            top->spends.erase(it);
            refund = true;
            break;
          }
        }
      }
    }
    // Coin movements and these three sources stand out as Notice, whichever way the amount goes.
    const bool notice = cur == "coin" || l.src == "staff" || l.src == "admin_console" || l.src == "coin_purchase";

    // The subtraction is done unsigned, where wrapping is defined: -250 becomes 250. The sign is
    // printed separately.
    const uint64_t mag = delta < 0 ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);
    std::string msg = fmt::format(FMT_COMPILE("{}{} {} · {}"), delta > 0 ? "+" : "-", N0(static_cast<int64_t>(mag)), CurTr(cur),
                                  l.src);
    if (l.detail && !l.detail->empty()) msg += ": " + *l.detail;
    if (refund) msg += " (iade)";
    msg += " · bakiye " + N0(balanceAfter);

    // The JSON is put together by hand. JsonString has to supply the quotes, as none are written
    // around its results, and the outer braces stay out of the format string, where they would
    // need escaping. A spend of 500 gold that leaves 1200 starts
    // {"cur":"gold","delta":-500,"bal":1200.
    std::string data = R"({"cur":)" + ServerAuditLog::JsonString(cur);
    data += fmt::format(FMT_COMPILE(R"(,"delta":{},"bal":{},"src":)"), delta, balanceAfter);
    data += ServerAuditLog::JsonString(l.src);
    // Only the JSON copy of the detail is clipped, to 120; the readable line above carries it
    // whole.
    if (l.detail && !l.detail->empty()) data += R"(,"det":)" + ServerAuditLog::JsonString(Clip(*l.detail, 120));
    if (refund) data += R"(,"refund":true)";
    data += R"(,"via":)" + ServerAuditLog::JsonString(l.via) + "}";

    ServerAuditLog::LogTx("money." + std::string(cur), notice ? AuditSeverity::Notice : AuditSeverity::Info,
                          who.accountId, who.name, msg, View(l.actor), data, cur, delta);
  } catch (const std::exception& e) {
    engine::Log::Warning("[ActivityLog] para kaydı yazılamadı: {}", e.what());
  }
}

void ActivityLog::Item(const engine::Component* owner, int accountId, std::string_view type, std::string_view itemId,
                       std::string_view displayName, int64_t delta, int64_t countAfter, std::string_view member,
                       std::string_view file) {
  try {
    if (delta == 0 || Suppressed()) return;
    Who who = Identify(owner, accountId);
    Labels l = LabelsFor(member, file);
    // Without a display name the item's id is shown, in the line and as "nm".
    const std::string shown(displayName.empty() ? itemId : displayName);
    const uint64_t mag = delta < 0 ? 0 - static_cast<uint64_t>(delta) : static_cast<uint64_t>(delta);

    std::string msg = fmt::format(FMT_COMPILE("{}{} {} · {}"), delta > 0 ? "+" : "-", N0(static_cast<int64_t>(mag)), shown, l.src);
    if (l.detail && !l.detail->empty()) msg += ": " + *l.detail;
    // A negative count leaves the remainder out of the readable line, but "bal" below still
    // carries the number.
    if (countAfter >= 0) msg += " · kalan " + N0(countAfter);

    std::string data = R"({"type":)" + ServerAuditLog::JsonString(type);
    data += R"(,"id":)" + ServerAuditLog::JsonString(ServerAuditLog::Sanitize(itemId, 64));
    data += R"(,"nm":)" + ServerAuditLog::JsonString(ServerAuditLog::Sanitize(shown, 64));
    data += fmt::format(FMT_COMPILE(R"(,"delta":{},"bal":{},"src":)"), delta, countAfter);
    data += ServerAuditLog::JsonString(l.src);
    if (l.detail && !l.detail->empty()) data += R"(,"det":)" + ServerAuditLog::JsonString(Clip(*l.detail, 120));
    data += R"(,"via":)" + ServerAuditLog::JsonString(l.via) + "}";

    const bool notice = l.src == "staff" || l.src == "admin_console";
    ServerAuditLog::LogTx(delta > 0 ? "item.gain" : "item.loss", notice ? AuditSeverity::Notice : AuditSeverity::Info,
                          who.accountId, who.name, msg, View(l.actor), data, type, delta);
  } catch (const std::exception& e) {
    engine::Log::Warning("[ActivityLog] eşya kaydı yazılamadı: {}", e.what());
  }
}

// Unlike Money and Item, this takes no notice of Suppress, and of the open context it uses just
// the actor. The JSON text is handed on as given.
void ActivityLog::Event(const engine::Component* who, std::string_view kind, std::string_view message,
                        AuditSeverity severity, OptText dataJson, int accountId) {
  try {
    Who w = Identify(who, accountId);
    const Frame* top = Top();
    OptText actor = top && top->actor ? OptText(*top->actor) : std::nullopt;
    ServerAuditLog::Log(kind, severity, w.accountId, w.name, message, actor, dataJson);
  } catch (const std::exception& e) {
    engine::Log::Warning("[ActivityLog] olay kaydı yazılamadı: {}", e.what());
  }
}

// --- sessions ---

void ActivityLog::SessionStarted(int accountId) {
  engine::World* w = engine::World::Current();
  if (!w || accountId < 1) return;
  // A second login of the same account overwrites the earlier start.
  w->Service<Sessions>().loginAtUtc[accountId] = w->utc().Now();
}

int64_t ActivityLog::SessionEnded(int accountId) {
  engine::World* w = engine::World::Current();
  if (!w || accountId < 1) return -1;
  auto& map = w->Service<Sessions>().loginAtUtc;
  auto it = map.find(accountId);
  if (it == map.end()) return -1;
  auto elapsed = w->utc().Now() - it->second;
  // Removing the entry means each login is measured once; a repeated call returns -1.
  map.erase(it);
  // The cast drops fractions: 59.9 seconds count as 59.
  return std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
}

}  // namespace tdw
