/*
 * Runs the player groups out of one State per world. Client requests enter through OnRequest,
 * which checks the sender, applies the cooldown, sweeps what has expired and hands over to the
 * operation; the login, logout and tick hooks work on the same State. Each member has an entry in
 * byAccount that shares ownership of its Group, so a membership change must touch both the map and
 * the group's member list. After a change the clients are sent the whole list again. A member who
 * logs out keeps the place until Sweep drops it.
 */
#include "game/social/GroupManager.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/common/ServerAuditLog.h"
#include "game/maps/MapLocationOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {

namespace {

// A whole 32-bit integer with blanks around it allowed, else nothing.
std::optional<int> ParseInt(std::string_view s) {
  s = util::TrimAsciiBlanks(s);
  // std::from_chars accepts a minus but no plus, so one leading plus is taken off here. " +7 "
  // gives 7, "7x" fails the end check, and a number beyond 32 bits fails with an error code.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  if (s.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A ship without the stats component counts as alive.
bool IsDead(engine::GameObject* ship) {
  auto* stats = ship->GetComponent<PlayerStatsOnline>();
  return stats && stats->isDead.Value();
}

}  // namespace

GroupManager::State* GroupManager::Current() {
  auto* w = engine::World::Current();
  return w ? &w->Service<State>() : nullptr;
}

double GroupManager::Now() {
  auto* w = engine::World::Current();
  return w ? w->time().unscaledTime : 0.0;
}

// An account counts as online only while its registered connection also has a live player object.
// IsOnline rests on this, and ServerTick uses the ship without a further check because of it.
net::NetworkConnection* GroupManager::ConnOf(int accountId) {
  net::NetworkConnection* conn = OnlineAccountRegistry::GetOnlineConnection(accountId);
  return conn && OnlineAccountRegistry::LivePlayerOf(*conn) ? conn : nullptr;
}

PlayerShipProfileOnline* GroupManager::ProfileOf(net::NetworkConnection& conn) {
  engine::GameObject* p = OnlineAccountRegistry::LivePlayerOf(conn);
  return p ? p->GetComponent<PlayerShipProfileOnline>() : nullptr;
}

engine::GameObject* GroupManager::PlayerOf(int accountId) {
  net::NetworkConnection* conn = ConnOf(accountId);
  return conn ? OnlineAccountRegistry::LivePlayerOf(*conn) : nullptr;
}

// The pointer is borrowed from the map's shared owners and dangles once the last member's entry is
// erased. Code that removes members must hold a shared_ptr of its own.
GroupManager::Group* GroupManager::GroupOf(State& s, int accountId) {
  auto it = s.byAccount.find(accountId);
  return it == s.byAccount.end() ? nullptr : it->second.get();
}

// Also refreshes the cache: a live profile's name, unless blank, replaces the stored one, except
// while the account awaits its login name. An account never named reads as its id, such as "#42".
std::string GroupManager::NameOf(State& s, int accountId) {
  if (net::NetworkConnection* conn = s.awaitingLoginName.contains(accountId) ? nullptr : ConnOf(accountId))
    if (auto* profile = ProfileOf(*conn); profile && !util::IsNullOrWhiteSpace(profile->playerName.Value()))
      s.names[accountId] = profile->playerName.Value();
  auto it = s.names.find(accountId);
  return it != s.names.end() ? it->second : "#" + std::to_string(accountId);
}

// Does nothing for an account that is not online, so callers need not check first.
void GroupManager::Notice(int accountId, std::string_view key, std::string_view a, std::string_view b, bool ok) {
  net::NetworkConnection* conn = ConnOf(accountId);
  if (!conn) return;
  GroupNoticeMsg m;
  m.key = std::string(key);
  m.a = std::string(a);
  m.b = std::string(b);
  m.ok = ok;
  conn->Send(m);
}

void GroupManager::NoticeGroup(State&, const Group& g, int except, std::string_view key, std::string_view a) {
  for (int member : g.members)
    if (member != except) Notice(member, key, a, {}, true);
}

void GroupManager::SendState(State& s, int accountId) {
  net::NetworkConnection* conn = ConnOf(accountId);
  if (!conn) return;
  GroupStateMsg m;
  // The lists are created even without a group, so the message then carries empty lists. They are
  // filled in step: the same index in all four means the same member, and an offline one has an
  // empty map code.
  m.ids.emplace();
  m.names.emplace();
  m.online.emplace();
  m.maps.emplace();
  if (const Group* g = GroupOf(s, accountId)) {
    m.leader = g->leader;
    for (int member : g->members) {
      engine::GameObject* ship = PlayerOf(member);
      auto* loc = ship ? ship->GetComponent<MapLocationOnline>() : nullptr;
      m.ids->push_back(member);
      m.names->push_back(NameOf(s, member));
      m.online->push_back(ship != nullptr);
      m.maps->push_back(loc ? loc->MapCode() : std::string());
    }
  }
  conn->Send(m);
}

void GroupManager::Broadcast(State& s, const Group& g) {
  // A copy: sending may not change the group, but the list must not move under the loop.
  const std::vector<int> members = g.members;
  for (int member : members) SendState(s, member);
}

void GroupManager::ServerReset() {
  State* s = Current();
  if (!s) return;
  s->byAccount.clear();
  s->invites.clear();
  s->names.clear();
  s->offlineSince.clear();
  s->awaitingLoginName.clear();
  s->lastRequest.clear();
  s->lastInvite.clear();
}

// Runs on requests and logins, not on a timer, so an entry can outlast its limit until the next of
// these calls.
void GroupManager::Sweep(State& s) {
  const double now = Now();
  // Collected first, because RemoveMember erases from offlineSince and would break the loop over
  // it. With the limit of 900 seconds, a member offline since 100 still stays at 1000 and goes at
  // any later time.
  std::vector<int> dropped;
  for (const auto& [acc, since] : s.offlineSince)
    if (now - since > OfflineDropSeconds) dropped.push_back(acc);
  for (int acc : dropped) {
    s.offlineSince.erase(acc);
    // An earlier drop in this loop may have disbanded this account's group already; RemoveMember
    // then finds no entry and returns.
    RemoveMember(s, acc, "GROUP_LEFT");
  }
  std::erase_if(s.invites, [now](const auto& kv) { return now > kv.second.until; });
}

// Takes an account out of its group and disbands the group when fewer than two remain: if 7 leaves
// a group of 7 and 9, then 9 is told of the disbanding and has no group either. The key for the
// others is used only when the group lives on.
void GroupManager::RemoveMember(State& s, int accountId, std::string_view othersKey) {
  auto it = s.byAccount.find(accountId);
  if (it == s.byAccount.end()) return;
  // Keeps the group alive while the map entries that own it are erased below.
  std::shared_ptr<Group> g = it->second;
  std::erase(g->members, accountId);
  s.byAccount.erase(it);
  s.offlineSince.erase(accountId);
  // Must follow the erase from the map, so that the leaver is sent empty lists and not the old
  // group.
  SendState(s, accountId);
  const std::string name = NameOf(s, accountId);
  if (g->members.size() < 2) {
    for (int rest : g->members) {
      s.byAccount.erase(rest);
      s.offlineSince.erase(rest);
      Notice(rest, "GROUP_DISBANDED");
      SendState(s, rest);
    }
    // Tells a caller that still holds the group, as DoKick does, that it was disbanded.
    g->members.clear();
    return;
  }
  if (g->leader == accountId) {
    // The first online member in joining order takes the lead; the first member overall is the
    // fallback when nobody is online.
    g->leader = g->members.front();
    for (int m : g->members)
      if (IsOnline(m)) {
        g->leader = m;
        break;
      }
  }
  // Account ids start at 1, so 0 leaves nobody out.
  NoticeGroup(s, *g, 0, othersKey, name);
  Broadcast(s, *g);
}

// Finds an online player by id or name and gives the account id, or 0 for none. Both "42" and
// "#42" fit account 42; names are compared without regard to case. The first connection that fits
// either way wins.
int GroupManager::ResolveTarget(const std::string& arg) {
  if (util::IsNullOrWhiteSpace(arg)) return 0;
  const std::string trimmed = util::Trim(arg);
  std::string_view digits = trimmed;
  while (!digits.empty() && digits.front() == '#') digits.remove_prefix(1);
  const std::optional<int> number = ParseInt(digits);
  auto* server = net::NetworkServer::Current();
  if (!server) return 0;
  for (const auto& [id, conn] : server->connections()) {
    if (!conn) continue;
    auto* profile = ProfileOf(*conn);
    if (!profile || profile->accountId.Value() < 1) continue;
    const int acc = profile->accountId.Value();
    // Only the account's registered connection counts; another one whose profile carries the same
    // account is passed over.
    if (OnlineAccountRegistry::GetOnlineConnection(acc) != conn.get()) continue;
    if (number && *number > 0 && *number == acc) return acc;
    if (util::EqualsOrdinalIgnoreCase(util::Trim(profile->playerName.Value()), trimmed)) return acc;
  }
  return 0;
}

void GroupManager::OnRequest(net::NetworkConnection& conn, const GroupRequestMsg& msg) {
  State* s = Current();
  PlayerShipProfileOnline* profile = ProfileOf(conn);
  if (!s || !profile) return;
  const int sender = profile->accountId.Value();
  // A request is taken only from the connection registered for the account, so a replaced
  // connection can no longer act for it.
  if (sender < 1 || OnlineAccountRegistry::GetOnlineConnection(sender) != &conn) return;
  if (!util::IsNullOrWhiteSpace(profile->playerName.Value())) s->names[sender] = profile->playerName.Value();
  const double now = Now();
  const auto op = static_cast<GroupOp>(msg.op);
  if (auto it = s->lastRequest.find(sender);
      it != s->lastRequest.end() && now - it->second < RequestCooldown && op != GroupOp::Refresh) {
    Notice(sender, "GROUP_SLOW_DOWN", {}, {}, false);
    return;
  }
  // A refresh passes the cooldown but restarts it for the next request. A refused request returns
  // above and leaves the old time standing, so repeated tries do not prolong the wait.
  s->lastRequest[sender] = now;
  // Comes before the operation, so that it does not work on expired invitations or on members past
  // the offline limit.
  Sweep(*s);
  std::string arg = util::TruncateUtf16(msg.arg.value_or(""), MaxArgLength);
  switch (op) {
    case GroupOp::Invite: DoInvite(*s, sender, arg); break;
    case GroupOp::Accept: DoAccept(*s, sender); break;
    case GroupOp::Decline: DoDecline(*s, sender); break;
    case GroupOp::Leave:
      if (GroupOf(*s, sender)) {
        RemoveMember(*s, sender, "GROUP_LEFT");
        Notice(sender, "GROUP_YOU_LEFT");
      } else {
        // Without a group the sender gets the empty lists again, which corrects a client that
        // still shows one.
        SendState(*s, sender);
      }
      break;
    case GroupOp::Kick: DoKick(*s, sender, arg); break;
    case GroupOp::Refresh: SendState(*s, sender); break;
    default: break;
  }
}

void GroupManager::DoInvite(State& s, int inviter, const std::string& arg) {
  const double now = Now();
  if (auto it = s.lastInvite.find(inviter); it != s.lastInvite.end() && now - it->second < InviteCooldown) {
    Notice(inviter, "GROUP_SLOW_DOWN", {}, {}, false);
    return;
  }
  // Set before the checks below, so an invitation that fails, for instance on an unknown name,
  // uses up the 1.5 seconds as well.
  s.lastInvite[inviter] = now;
  Group* mine = GroupOf(s, inviter);
  if (mine && mine->members.size() >= static_cast<size_t>(MaxMembers)) {
    Notice(inviter, "GROUP_FULL", std::to_string(MaxMembers), {}, false);
    return;
  }
  const int target = ResolveTarget(arg);
  if (target == 0) {
    Notice(inviter, "GROUP_NOT_FOUND", util::Trim(arg), {}, false);
    return;
  }
  if (target == inviter) {
    Notice(inviter, "GROUP_SELF", {}, {}, false);
    return;
  }
  if (Group* theirs = GroupOf(s, target)) {
    // The target's group is not null here, so equality also means that the inviter has a group.
    Notice(inviter, theirs == mine ? "GROUP_ALREADY_MEMBER" : "GROUP_TARGET_IN_GROUP", NameOf(s, target), {}, false);
    return;
  }
  // One invitation is kept per target: a newer one replaces the pending one, whoever sent it.
  s.invites[target] = Invite{inviter, mine ? mine->id : 0, now + InviteSeconds};
  if (net::NetworkConnection* conn = ConnOf(target)) {
    GroupInviteMsg m;
    m.fromId = inviter;
    m.fromName = NameOf(s, inviter);
    conn->Send(m);
  }
  Notice(inviter, "GROUP_INVITE_SENT", NameOf(s, target));
}

void GroupManager::DoAccept(State& s, int player) {
  auto inv = s.invites.find(player);
  if (inv == s.invites.end() || inv->second.until < Now()) {
    if (inv != s.invites.end()) s.invites.erase(inv);
    Notice(player, "GROUP_INVITE_EXPIRED", {}, {}, false);
    return;
  }
  const int inviter = inv->second.from;
  // Used up before the checks that follow, so a player refused because the group is full needs a
  // new invitation.
  s.invites.erase(inv);
  if (GroupOf(s, player)) {
    Notice(player, "GROUP_ALREADY_IN", {}, {}, false);
    return;
  }
  std::shared_ptr<Group> g;
  if (auto it = s.byAccount.find(inviter); it != s.byAccount.end()) {
    g = it->second;
  } else {
    // Founding a group needs the inviter online; joining one that exists does not.
    if (!IsOnline(inviter)) {
      Notice(player, "GROUP_INVITE_EXPIRED", {}, {}, false);
      return;
    }
    // The group is founded only on the first acceptance, so an unanswered invitation leaves no
    // group of one behind.
    g = std::make_shared<Group>();
    g->id = s.nextGroupId++;
    g->leader = inviter;
    g->members = {inviter};
    s.byAccount[inviter] = g;
  }
  // DoInvite checked this too, but others may have joined since the invitation was sent.
  if (g->members.size() >= static_cast<size_t>(MaxMembers)) {
    Notice(player, "GROUP_FULL", std::to_string(MaxMembers), {}, false);
    return;
  }
  g->members.push_back(player);
  s.byAccount[player] = g;
  s.offlineSince.erase(player);
  const std::string name = NameOf(s, player);
  for (int member : std::vector<int>(g->members)) Notice(member, "GROUP_JOINED", name);
  Broadcast(s, *g);
  ServerAuditLog::Log("group.join", AuditSeverity::Info, player, std::string_view(name),
                      fmt::format("Gruba katıldı (lider {}, {} kişi).", NameOf(s, g->leader), g->members.size()),
                      "group");
}

void GroupManager::DoDecline(State& s, int player) {
  auto inv = s.invites.find(player);
  if (inv == s.invites.end()) return;
  const int inviter = inv->second.from;
  s.invites.erase(inv);
  Notice(inviter, "GROUP_DECLINED", NameOf(s, player), {}, false);
}

void GroupManager::DoKick(State& s, int sender, const std::string& arg) {
  Group* g = GroupOf(s, sender);
  if (!g) {
    SendState(s, sender);
    return;
  }
  if (g->leader != sender) {
    Notice(sender, "GROUP_NOT_LEADER", {}, {}, false);
    return;
  }
  // Unlike an invitation, a kick takes only the bare account id: "9" works, while "#9" gets no
  // answer, and neither does the leader's own id or that of a non-member.
  const std::optional<int> target = ParseInt(arg);
  if (!target || *target == sender || std::find(g->members.begin(), g->members.end(), *target) == g->members.end())
    return;
  // RemoveMember may erase every map entry of the group; this reference keeps it readable for the
  // check at the end.
  const std::shared_ptr<Group> keep = s.byAccount.at(sender);
  const std::string name = NameOf(s, *target);
  RemoveMember(s, *target, "GROUP_KICKED_OTHER");
  Notice(*target, "GROUP_KICKED", {}, {}, false);
  // An empty list means that the group was disbanded, in which case RemoveMember did not send this
  // notice. In a group that lives on, the leader has already received it there.
  if (keep->members.empty()) Notice(sender, "GROUP_KICKED_OTHER", name);
}

void GroupManager::ServerOnLogin(int accountId) {
  State* s = Current();
  if (!s || accountId < 1) return;
  // Must run before the offline mark is erased: a member who returns after more than
  // OfflineDropSeconds loses the place here, even if no sweep ran in the meantime.
  Sweep(*s);
  // The profile is named only after this call: until then the group shows the name it knew.
  s->awaitingLoginName.insert(accountId);
  NameOf(*s, accountId);
  s->offlineSince.erase(accountId);
  if (const Group* g = GroupOf(*s, accountId))
    Broadcast(*s, *g);
  else
    SendState(*s, accountId);
}

void GroupManager::ServerOnLoginNamed(int accountId) {
  State* s = Current();
  if (!s || accountId < 1) return;
  // The login announced the account before its profile had the login name; the name is
  // taken now and the mates' lists follow at once.
  s->awaitingLoginName.erase(accountId);
  // Called for its effect on the cache: with the wait over, the live profile's name is stored,
  // also for an account without a group.
  NameOf(*s, accountId);
  if (const Group* g = GroupOf(*s, accountId)) Broadcast(*s, *g);
}

void GroupManager::ServerOnLogout(int accountId) {
  State* s = Current();
  if (!s || accountId < 1) return;
  s->awaitingLoginName.erase(accountId);
  // Only the invitation to this account goes; those it sent to others stay open.
  s->invites.erase(accountId);
  Group* g = GroupOf(*s, accountId);
  if (!g) return;
  // Starts the time that Sweep measures; until it runs out the account remains a member.
  s->offlineSince[accountId] = Now();
  // The lead passes to the first online mate and is not handed back at the next login. With no
  // mate online it stays where it is.
  if (g->leader == accountId)
    for (int m : g->members)
      if (m != accountId && IsOnline(m)) {
        g->leader = m;
        break;
      }
  for (int m : std::vector<int>(g->members))
    if (m != accountId) SendState(*s, m);
}

void GroupManager::ServerTick() {
  State* s = Current();
  if (!s || s->byAccount.empty()) return;
  const double now = Now();
  if (now < s->nextPositionSend) return;
  // Counted from the current time, so a long frame is not followed by a burst of sends: a pass at
  // 10.2 puts the next at 10.7 or later.
  s->nextPositionSend = now + PositionInterval;
  const uint64_t pass = ++s->positionPass;
  for (const auto& [acc, group] : s->byAccount) {
    Group& g = *group;
    // The map holds a group once per member, so a group of five is met five times in a pass; the
    // mark lets only the first meeting send.
    if (g.visitedPass == pass) continue;
    g.visitedPass = pass;
    for (int member : g.members) {
      net::NetworkConnection* conn = ConnOf(member);
      if (!conn) continue;
      s->posIds.clear();
      s->posList.clear();
      engine::GameObject* ship = OnlineAccountRegistry::LivePlayerOf(*conn);
      if (auto* loc = ship->GetComponent<MapLocationOnline>()) {
        for (int other : g.members) {
          if (other == member) continue;
          engine::GameObject* mate = PlayerOf(other);
          // Positions go only to mates on the same map, and sunken ships are left out.
          if (!mate || IsDead(mate) || !loc->IsSameMap(mate->GetComponent<MapLocationOnline>())) continue;
          s->posIds.push_back(other);
          s->posList.push_back(mate->transform().position());
        }
      }
      // Sent even with empty lists, so a client learns when no mate is left to show.
      GroupPositionsMsg m;
      m.ids = s->posIds;
      m.positions = s->posList;
      conn->Send(m);
    }
  }
}

std::string GroupManager::Describe(int accountId) {
  State* s = Current();
  const Group* g = s ? GroupOf(*s, accountId) : nullptr;
  if (!g) return "none";
  // Group 3 with leader 7 and offline member 9 reads "g3[7*,9(off)]".
  std::string out = "g" + std::to_string(g->id) + "[";
  for (size_t i = 0; i < g->members.size(); ++i) {
    const int m = g->members[i];
    if (i) out += ",";
    out += std::to_string(m);
    if (m == g->leader) out += "*";
    if (s->offlineSince.contains(m)) out += "(off)";
  }
  return out + "]";
}

bool GroupManager::SameGroup(int a, int b) {
  State* s = Current();
  if (!s || a == b || a < 1 || b < 1) return false;
  const Group* ga = GroupOf(*s, a);
  // Members share one Group object, so comparing pointers is enough. The first must be set, or two
  // accounts without a group would match.
  return ga && ga == GroupOf(*s, b);
}

std::vector<engine::GameObject*> GroupManager::ServerSameMapMates(int killerAccountId, engine::GameObject* killer) {
  std::vector<engine::GameObject*> mates;
  State* s = Current();
  if (!s || killerAccountId < 1 || !killer) return mates;
  auto* myMap = killer->GetComponent<MapLocationOnline>();
  const Group* g = myMap ? GroupOf(*s, killerAccountId) : nullptr;
  if (!g) return mates;
  for (int acc : g->members) {
    if (acc == killerAccountId) continue;
    engine::GameObject* ship = PlayerOf(acc);
    if (!ship || ship == killer) continue;
    // Stricter than IsDead: a ship below 1 hit point is left out even before it is marked dead. A
    // ship without stats passes.
    if (auto* stats = ship->GetComponent<PlayerStatsOnline>(); stats && (stats->isDead.Value() || stats->currentHp < 1))
      continue;
    if (!myMap->IsSameMap(ship->GetComponent<MapLocationOnline>())) continue;
    mates.push_back(ship);
  }
  return mates;
}

void GroupManager::ServerNotifyShare(engine::GameObject* mate, const std::string& killerName, int64_t amount) {
  auto* profile = mate ? mate->GetComponent<PlayerShipProfileOnline>() : nullptr;
  if (!profile) return;
  Notice(profile->accountId.Value(), "GROUP_BP_SHARE", killerName, std::to_string(amount), true);
}

}  // namespace tdw
