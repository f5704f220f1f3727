/*
 * Runs bot accounts through the invite component on the server and writes the outcomes as key and
 * value rows of a CSV report, mostly with the expected text beside the actual one for a reader to
 * compare. The steps depend on their order: B's accepted entry gives A a waiting friend, B's level
 * then makes that friend counted, and A's tier claims build on that count. States that would take
 * long to reach in play are written straight into the save and pulled into the component with
 * ServerLoadWithAccountId. Bots may leave during a wait, so their handles are tested again
 * afterwards.
 */
#include "game/load_test/InviteRun.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/InviteDatabase.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/load_test/ServerLogger.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/market/PlayerRedeemOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkConnection.h"
#include "util/NumberFormat.h"

namespace tdw {

namespace {

using util::ToText;

// Added to a bot number to give its account id: bot 10 is account 990000010.
constexpr int kAccountBase = 990000000;
// The fakes take 970000000 to 970000048, so they stay below the prepared friends, which start at
// 970000100.
constexpr int kFakeFriendBase = 970000000;
constexpr int kPreparedFriendBase = 970000100;
// Together with B, the one friend really counted by then, these make fifty.
constexpr int kFakeFriends = 49;
// Bounds LevelTo, so a level that refuses to rise cannot hold the server in the loop.
constexpr int kLevelRounds = 20;
constexpr double kOfflineWaitSeconds = 6;

// The prepared friend list of the interface mode: five counted friends, two waiting.
struct PreparedFriend {
  // Becomes the 1 or 0 in the middle of a saved friend entry.
  bool counted;
  const char* name;
};
constexpr std::array<PreparedFriend, 7> kPrepared{{{true, "KaptanAli"},
                                                    {true, "SeaWolf"},
                                                    {true, "BlackPearl"},
                                                    {true, "Mavi_Korsan"},
                                                    {true, "Lucia"},
                                                    {false, "RedHook"},
                                                    {false, "Poseidon"}}};

// Accepts a null object and gives null for a missing component, so callers need a single test.
PlayerInviteOnline* Inv(engine::GameObject* g) { return g ? g->GetComponent<PlayerInviteOnline>() : nullptr; }

// The report is comma-separated, so commas in saved or player-made text become ';' before they
// reach a row.
std::string NoCommas(std::string text) {
  for (char& c : text)
    if (c == ',') c = ';';
  return text;
}

std::string Friends(const PlayerInviteOnline* inv) {
  if (!inv) return {};
  std::string out;
  for (size_t i = 0; i < inv->friends.size(); ++i) out += (i ? " " : "") + inv->friends[i];
  return NoCommas(out);
}

// Raises a level component to `target`, at most kLevelRounds rounds of the experience still
// missing and a level-up try.
void LevelTo(PlayerLevelOnline* level, int target) {
  if (!level) return;
  for (int round = 0; round < kLevelRounds && level->currentLevel.Value() < target; ++round) {
    // Read anew in each round, since the requirement belongs to the current level. With 100
    // required and 30 present it adds 70; with enough present it goes straight to the level-up
    // try.
    const int missing = level->GetRequiredXpForCurrentLevel() - level->questXp.Value();
    if (missing > 0) level->ServerAddQuestXp(missing);
    level->ServerTryLevelUp();
  }
}

// A missing object or wallet reads as 0, so the callers' before-and-after differences still work.
int64_t Gold(engine::GameObject* g) {
  auto* w = g ? g->GetComponent<PlayerWalletOnline>() : nullptr;
  return w ? w->gold.Value() : 0;
}
int64_t Pearl(engine::GameObject* g) {
  auto* w = g ? g->GetComponent<PlayerWalletOnline>() : nullptr;
  return w ? w->pearl.Value() : 0;
}

// Returns the server's own result text, or an empty string when the bot has no invite component.
std::string Enter(engine::GameObject* g, std::string_view code) {
  auto* inv = Inv(g);
  return inv ? inv->ServerEnterCode(code) : std::string();
}

// Takes the report by reference; this holds because InviteServerTest owns it in its own frame and
// awaits this routine to its end.
engine::Routine InterfaceMode(ServerLogger& logger, ReportWriter& r, int a, double deadline) {
  engine::World& w = logger.world();
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  engine::Handle<engine::GameObject> A;
  while (!(A = ServerLogger::FindPlayer(a)) && w.time().unscaledTime < deadline) co_await engine::NextFrame();
  if (!A) {
    T("error", "ui bot never joined");
    co_return;
  }
  while (A && Inv(A.Get()) && !Inv(A.Get())->loaded.Value() && w.time().unscaledTime < deadline)
    co_await engine::NextFrame();
  if (!A || !Inv(A.Get())) {
    T("error", "ui bot never joined");
    co_return;
  }
  T("ui_joined", fmt::format("code={} canEnter={}", Inv(A.Get())->myCode.Value(), ToText(Inv(A.Get())->CanEnterCode())));
  // Ends on an entered code, a lost bot or the deadline. An empty invitedBy in the next row
  // therefore means that the time ran out.
  while (A && Inv(A.Get())->invitedByName.Value().empty() && w.time().unscaledTime < deadline)
    co_await engine::WaitSecondsRealtime(0.5);
  if (!A) {
    T("error", "ui bot never joined");
    co_return;
  }
  PlayerInviteOnline* inv = Inv(A.Get());
  T("ui_entered", fmt::format("invitedBy={}", inv->invitedByName.Value()));
  // Builds the save format id:counted:name joined by ';', starting
  // "970000100:1:KaptanAli;970000101:1:SeaWolf" and ending "970000106:0:Poseidon".
  std::string list;
  for (size_t i = 0; i < kPrepared.size(); ++i)
    list += fmt::format("{}{}:{}:{}", i ? ";" : "", kPreparedFriendBase + static_cast<int>(i), kPrepared[i].counted ? 1 : 0,
                        kPrepared[i].name);
  PlayerSaveUtility::SaveString(a, "Invite_Friends", list);
  PlayerSaveUtility::SaveInt(a, "Invite_Claimed", 0);
  PlayerSaveUtility::FlushNow(a);
  // The component does not follow writes to the save by itself; this reload brings the prepared
  // list into its counters.
  inv->ServerLoadWithAccountId(a);
  T("ui_friends", fmt::format("qualified={} pending={}", inv->qualifiedCount.Value(), inv->pendingCount.Value()));
  T("done", true);
}

// A invites, B is the friend who qualifies online, C tests the entry window, the redeem box and
// the offline case, and D is the old account. Only A is used in interface mode.
engine::Routine InviteServerTest(ServerLogger& logger, int firstBot, int oldBot, bool uiMode) {
  engine::World& w = logger.world();
  ReportWriter r = ServerLogger::OpenReport(uiMode ? "inviteui_server.csv" : "invite_server.csv");
  auto T = [&r](std::string_view key, const ReportValue& v) { ServerLogger::T(r, key, v); };
  const InviteDatabase* db = InviteDatabase::Load();
  if (!db) {
    T("error", "no InviteDatabase");
    co_return;
  }
  // One deadline for all the waiting for bots, not a fresh allowance for each wait.
  const double deadline = w.time().unscaledTime + ServerLogger::BotWaitSeconds;
  // The three new bots have consecutive numbers: firstBot 10 gives accounts 990000010, 990000011
  // and 990000012. The old bot's number is passed separately.
  const int a = kAccountBase + firstBot, b = a + 1, c = a + 2, d = kAccountBase + oldBot;
  if (uiMode) {
    co_await InterfaceMode(logger, r, a, deadline);
    co_return;
  }

  // The old bot's fixture, before it logs in: an account saved before invite codes came, with
  // no entry date, which a login never gives one (only a new account's first login does).
  PlayerSaveUtility::SaveInt(d, PlayerSessionSaveOnline::HasSaveKey, 1);
  PlayerSaveUtility::SaveLong(d, "Invite_NewAt", 0);
  PlayerSaveUtility::FlushNow(d);

  engine::Handle<engine::GameObject> A, B, C, D;
  // Looks all four up afresh on each pass and leaves once their invite components have loaded, or
  // at the deadline.
  for (;;) {
    A = ServerLogger::FindPlayer(a);
    B = ServerLogger::FindPlayer(b);
    C = ServerLogger::FindPlayer(c);
    D = ServerLogger::FindPlayer(d);
    bool ready = A && B && C && D;
    for (auto* g : {A.Get(), B.Get(), C.Get(), D.Get()}) ready = ready && Inv(g) && Inv(g)->loaded.Value();
    if (ready || w.time().unscaledTime >= deadline) break;
    co_await engine::WaitSecondsRealtime(0.5);
  }
  if (!A || !B || !C || !D) {
    T("error", fmt::format("bots missing a={} b={} c={} d={}", ToText(static_cast<bool>(A)), ToText(static_cast<bool>(B)),
                           ToText(static_cast<bool>(C)), ToText(static_cast<bool>(D))));
    co_return;
  }
  co_await engine::WaitSecondsRealtime(6);
  // Objects may have gone during the wait, and the pointers taken next need the components as
  // well.
  if (!A || !B || !C || !D || !Inv(A.Get()) || !Inv(B.Get()) || !Inv(C.Get()) || !Inv(D.Get())) {
    T("error", fmt::format("bots missing a={} b={} c={} d={}", ToText(static_cast<bool>(A)), ToText(static_cast<bool>(B)),
                           ToText(static_cast<bool>(C)), ToText(static_cast<bool>(D))));
    co_return;
  }
  // No co_await stands between here and A's disconnect, so these raw pointers are used without a
  // frame passing. After that C is reached through its handle again.
  PlayerInviteOnline *ia = Inv(A.Get()), *ib = Inv(B.Get()), *ic = Inv(C.Get()), *id = Inv(D.Get());

  const std::string codeA = ia->myCode.Value();
  T("0_codes", fmt::format("A={} B={} C={} D={}", codeA, ib->myCode.Value(), ic->myCode.Value(), id->myCode.Value()));
  T("0_new_accounts", fmt::format("A canEnter={} B={} C={} (expect True) | D(old)={} (expect False)",
                                  ToText(ia->CanEnterCode()), ToText(ib->CanEnterCode()), ToText(ic->CanEnterCode()),
                                  ToText(id->CanEnterCode())));
  const std::string messy = MessyInviteCode(codeA);
  int32_t decoded = 0, messyDecoded = 0;
  // A failed decode is reported as 0, whatever TryDecode left in the output.
  if (!InviteCodes::TryDecode(codeA, decoded)) decoded = 0;
  if (!InviteCodes::TryDecode(messy, messyDecoded)) messyDecoded = 0;
  T("1_decode", fmt::format("A decodes to {} (expect {}) messy '{}' -> {}", decoded, a,
                            messy.substr(1, messy.size() - 2), messyDecoded));
  // The refusals come before the good entry because B can accept just one inviter; after step 5
  // its tries would meet INVITE_ERR_ALREADY instead.
  T("2_old_account", Enter(D.Get(), codeA) + " (expect INVITE_ERR_NOT_NEW)");
  T("3_bad_code", Enter(B.Get(), "ZZZZZZZ") + " (expect INVITE_ERR_BAD_CODE)");
  std::string typo = codeA;
  // Picks a letter that surely differs from the present one: 'A' becomes 'B', anything else
  // becomes 'A'.
  if (typo.size() >= 3) typo[2] = typo[2] == 'A' ? 'B' : 'A';
  T("3_typo", Enter(B.Get(), typo) + " (expect INVITE_ERR_BAD_CODE)");
  T("3_unknown_account",
    Enter(B.Get(), InviteCodes::Encode(123456789)) + " (expect INVITE_ERR_BAD_CODE — valid format; no such account)");
  T("4_own_code", Enter(B.Get(), ib->myCode.Value()) + " (expect INVITE_ERR_OWN_CODE)");
  {
    const int64_t gold0 = Gold(B.Get()), pearl0 = Pearl(B.Get());
    // Entered in a statement of its own: the balances in the row must be read afterwards, and C++
    // leaves the order of function arguments open. The messy form is used so that the accepted
    // entry covers the tolerant reading too.
    const std::string res = Enter(B.Get(), messy);
    T("5_enter_ok",
      fmt::format("{} welcome pearl +{} gold +{} (expect +{} / +{}) | B invitedBy={} canEnter={} | A pending={} "
                  "qualified={} friends=[{}]",
                  res, Pearl(B.Get()) - pearl0, Gold(B.Get()) - gold0, db->welcomeReward.pearl, db->welcomeReward.gold,
                  ib->invitedByName.Value(), ToText(ib->CanEnterCode()), ia->pendingCount.Value(),
                  ia->qualifiedCount.Value(), Friends(ia)));
  }
  T("6_second_code", Enter(B.Get(), ic->myCode.Value()) + " (expect INVITE_ERR_ALREADY)");
  // A has already invited B, so taking B's code would close a loop.
  T("7_circular", Enter(A.Get(), ib->myCode.Value()) + " (expect INVITE_ERR_CIRCULAR)");

  // Puts the entry date one hour past the window: with 72 hours allowed it lies 73 * 3600 = 262800
  // seconds back.
  PlayerSaveUtility::SaveLong(c, "Invite_NewAt", PlayerInviteOnline::UnixNow() - (int64_t{db->codeEntryHours} + 1) * 3600);
  ic->ServerLoadWithAccountId(c);
  {
    const std::string res = Enter(C.Get(), codeA);
    T("8_window_expired", fmt::format("{} (expect INVITE_ERR_TOO_LATE) canEnter={}", res, ToText(ic->CanEnterCode())));
  }
  // Opens the window again; without this the redeem box step would be refused as too late.
  PlayerSaveUtility::SaveLong(c, "Invite_NewAt", PlayerInviteOnline::UnixNow());
  ic->ServerLoadWithAccountId(c);
  // Calls the command's server body directly. If the component or the command is not found,
  // nothing is entered and the row shows C without an inviter.
  if (auto* redeem = C->GetComponent<PlayerRedeemOnline>())
    if (auto cmd = ServerLogger::UserCode(*redeem, "CmdRedeemCode")) (*cmd)(codeA);
  T("9_redeem_box", fmt::format("via CmdRedeemCode C invitedBy={} | A pending={} (expect 2) friends=[{}]",
                                ic->invitedByName.Value(), ia->pendingCount.Value(), Friends(ia)));

  auto* levelB = B->GetComponent<PlayerLevelOnline>();
  // One level short of the 5 used next, to show that the friend is not counted early.
  LevelTo(levelB, 4);
  T("10_level4", fmt::format("B level={} A qualified={} (expect 0) B counted={}",
                             levelB ? levelB->currentLevel.Value() : 0, ia->qualifiedCount.Value(),
                             ToText(ib->myInviteQualified.Value())));
  // B moves from waiting to counted while C stays waiting, hence 1/1.
  LevelTo(levelB, 5);
  T("11_level5", fmt::format("B level={} A qualified={} pending={} (expect 1/1) B counted={} friends=[{}]",
                             levelB ? levelB->currentLevel.Value() : 0, ia->qualifiedCount.Value(),
                             ia->pendingCount.Value(), ToText(ib->myInviteQualified.Value()), Friends(ia)));
  {
    const InviteDatabase::Tier* t0 = db->GetTier(0);
    const int64_t gold0 = Gold(A.Get()), pearl0 = Pearl(A.Get());
    const std::string res = ia->ServerClaim(0);
    T("12_claim_tier1", fmt::format("{} pearl +{} gold +{} (expect +{} / +{})", res, Pearl(A.Get()) - pearl0,
                                    Gold(A.Get()) - gold0, t0 ? t0->reward.pearl : 0, t0 ? t0->reward.gold : 0));
    // A new baseline, so that the refused second claim should show +0.
    const int64_t pearl1 = Pearl(A.Get());
    const std::string again = ia->ServerClaim(0);
    T("13_claim_again", fmt::format("{} (expect INVITE_ERR_CLAIMED) pearl +{}", again, Pearl(A.Get()) - pearl1));
    const InviteDatabase::Tier* t1 = db->GetTier(1);
    const std::string locked = ia->ServerClaim(1);
    T("14_claim_locked", fmt::format("{} (expect INVITE_ERR_LOCKED — needs {})", locked, t1 ? t1->friends : 0));
  }
  // Reads A back from the save, to show that friends and claims were stored; mask 1 stands for the
  // claimed first tier.
  ia->ServerLoadWithAccountId(a);
  T("15_reload", fmt::format("A qualified={} pending={} claimedMask={} (expect 1/1/1)", ia->qualifiedCount.Value(),
                             ia->pendingCount.Value(), ia->claimedMask.Value()));
  {
    // Kept for restoring below. It already holds B and C, so the fakes can be appended with a
    // leading ';'.
    const std::string kept = PlayerSaveUtility::LoadString(a, "Invite_Friends", "");
    std::string many = kept;
    for (int j = 0; j < kFakeFriends; ++j) many += fmt::format(";{}:1:Fake{}", kFakeFriendBase + j, j);
    PlayerSaveUtility::SaveString(a, "Invite_Friends", many);
    ia->ServerLoadWithAccountId(a);
    const int last = db->TierCount() - 1;
    const InviteDatabase::Tier* lastTier = db->GetTier(last);
    const int32_t skin = lastTier ? lastTier->reward.specialSkinId : 0;
    auto* skins = A->GetComponent<PlayerShipSkinOnline>();
    const bool before = skins && skins->HasSpecialSkin(skin);
    std::string claims;
    // Starts at 1 because tier 0 was claimed in step 12. The claims run before the row is built,
    // so "after" sees the skin they granted.
    for (int t = 1; t <= last; ++t) claims += fmt::format("{}={} ", db->GetTier(t)->friends, ia->ServerClaim(t));
    T("16_fifty_friends", fmt::format("qualified={} claims: {}| skin {} before={} after={} (expect True)",
                                      ia->qualifiedCount.Value(), claims, skin, ToText(before),
                                      ToText(skins && skins->HasSpecialSkin(skin))));
    // Puts the real list back, with C still waiting, which step 18 needs.
    PlayerSaveUtility::SaveString(a, "Invite_Friends", kept);
    ia->ServerLoadWithAccountId(a);
  }

  if (auto* conn = ia->connectionToClient()) conn->Disconnect();
  const double dropped = w.time().unscaledTime;
  // Stops early once the object is gone. One that remains is no error; the next row tells which
  // case it was.
  while (w.time().unscaledTime - dropped < kOfflineWaitSeconds && ServerLogger::FindPlayer(a))
    co_await engine::NextFrame();
  co_await engine::WaitSecondsRealtime(1);
  T("17_a_offline", std::string("A object ") + (ServerLogger::FindPlayer(a) ? "still in sea (offline keeper)" : "gone"));
  if (!C) {
    T("error", "bots missing a=True b=True c=False d=True");
    co_return;
  }
  // C qualifies while A is disconnected, so the result is looked for in A's save instead of A's
  // component.
  LevelTo(C->GetComponent<PlayerLevelOnline>(), 5);
  const std::string saved = NoCommas(PlayerSaveUtility::LoadString(a, "Invite_Friends", ""));
  // Searches for C's entry marked as counted, such as "990000012:1" when firstBot is 10.
  T("18_offline_qualified",
    fmt::format("C counted={} A save friends='{}' contains C:1={}", ToText(Inv(C.Get()) && Inv(C.Get())->myInviteQualified.Value()),
                saved, ToText(saved.find(std::to_string(c) + ":1") != std::string::npos)));
  T("done", true);
}

}  // namespace

// "ABC1D0E" gives " abc-ldoe ". A code of three characters or fewer gets no dash.
std::string MessyInviteCode(std::string_view code) {
  std::string out = " ";
  for (size_t i = 0; i < code.size(); ++i) {
    if (i == 3) out += '-';
    // The cast matters: std::tolower is undefined for negative char values.
    char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(code[i])));
    if (i >= 3 && ch == '1') ch = 'l';
    if (i >= 3 && ch == '0') ch = 'o';
    out += ch;
  }
  return out + " ";
}

// Passes the fields by value, so the routine keeps no reference to args; it does keep one to
// logger, which must outlive it.
engine::Routine StartInviteServerTest(ServerLogger& logger, const RunArgs& args) {
  return InviteServerTest(logger, args.bot, args.oldBot, args.uiMode);
}

}  // namespace tdw
