/*
 * Keeps the client's picture of groups, kills and invitations in one ClientState per world,
 * written by the message handlers and read through State(). RegisterClient resets that state and
 * installs the handlers, so it has to run before messages can have an effect. The handlers for
 * kills, group state and invitations raise Changed only after they have written, so a listener
 * reads the new values, while mate positions are just stored and judged by their age. Group
 * requests leave through Send, and the server side hands them to GroupManager.
 */
#include "game/social/SocialNet.h"

#include <algorithm>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/data/LocalizationManager.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/social/GroupManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

// The holes {0} and {1} in a text are filled by NoticeText from the message's a and b.
struct NoticeEntry {
  std::string_view key;
  const char* turkish;
};

// The group notices the server sends, with the texts shown when a key has no translation.
constexpr NoticeEntry kNotices[] = {
    {"GROUP_SLOW_DOWN", "Biraz bekle."},
    {"GROUP_FULL", "Grup dolu (en fazla {0} kişi)."},
    {"GROUP_NOT_FOUND", "Oyuncu bulunamadı ya da çevrimiçi değil: {0}"},
    {"GROUP_SELF", "Kendini davet edemezsin."},
    {"GROUP_ALREADY_MEMBER", "{0} zaten grubunda."},
    {"GROUP_TARGET_IN_GROUP", "{0} zaten bir grupta."},
    {"GROUP_INVITE_SENT", "{0} oyuncusuna grup daveti gönderildi."},
    {"GROUP_INVITE_EXPIRED", "Davetin süresi doldu."},
    {"GROUP_ALREADY_IN", "Zaten bir gruptasın. Önce gruptan ayrıl."},
    {"GROUP_JOINED", "{0} gruba katıldı."},
    {"GROUP_DECLINED", "{0} grup davetini reddetti."},
    {"GROUP_YOU_LEFT", "Gruptan ayrıldın."},
    {"GROUP_LEFT", "{0} gruptan ayrıldı."},
    {"GROUP_NOT_LEADER", "Bunu sadece grup lideri yapabilir."},
    {"GROUP_KICKED", "Gruptan çıkarıldın."},
    {"GROUP_KICKED_OTHER", "{0} gruptan çıkarıldı."},
    {"GROUP_DISBANDED", "Grup dağıldı."},
    {"GROUP_BP_SHARE", "Grup: {0} bir düşman batırdı — +{1} BP"},
};

// A missing array counts as empty, so a group state without ids means no group.
size_t ArraySize(const std::optional<std::vector<int32_t>>& a) { return a ? a->size() : 0; }

}  // namespace

// Null without a current world; the message handlers then return early and the message is dropped.
SocialNet::ClientState* SocialNet::Mutable() {
  auto* w = engine::World::Current();
  return w ? &w->Service<ClientState>() : nullptr;
}

const SocialNet::ClientState& SocialNet::State() {
  // One shared empty state stands in when there is no world, so callers get a valid reference.
  static const ClientState kNone{};
  const ClientState* s = Mutable();
  return s ? *s : kNone;
}

void SocialNet::ClearPendingInvite() {
  // Only the sender id is zeroed, and 0 there marks that nothing is pending; the name and the
  // deadline keep their last values.
  if (ClientState* s = Mutable()) s->pendingInviteFrom = 0;
}

float SocialNet::Now() {
  auto* w = engine::World::Current();
  return w ? static_cast<float>(w->time().unscaledTime) : 0.0f;
}

void SocialNet::RegisterServer() {
  // The groups are reset even without a running server; only the handler below needs one.
  GroupManager::ServerReset();
  auto* server = net::NetworkServer::Current();
  if (!server) return;
  server->UnregisterHandler<GroupRequestMsg>();
  server->RegisterHandler<GroupRequestMsg>(&GroupManager::OnRequest, true);
}

void SocialNet::RegisterClient() {
  auto* w = engine::World::Current();
  ClientState* s = Mutable();
  if (!w || !s) return;
  // stateVersion is not reset with the rest, so the first group state after a restart still gets a
  // number of its own.
  s->kills.clear();
  s->group = {};
  s->hasGroupState = false;
  s->matePositions = {};
  s->hasMatePositions = false;
  // Lies far enough back to fail the age check even at time 0: 0 - (-100) is 100 s, well over 2.5.
  s->matePositionsTime = -100;
  s->pendingInviteFrom = 0;
  s->pendingInviteName.clear();
  s->pendingInviteUntil = 0;
  auto& client = net::NetworkClient::For(*w);
  client.UnregisterHandler<WarBoardKillMsg>();
  client.RegisterHandler<WarBoardKillMsg>(&SocialNet::OnKill, true);
  client.UnregisterHandler<GroupPositionsMsg>();
  client.RegisterHandler<GroupPositionsMsg>(&SocialNet::OnMatePositions, true);
  client.UnregisterHandler<GroupStateMsg>();
  client.RegisterHandler<GroupStateMsg>(&SocialNet::OnGroupState, true);
  client.UnregisterHandler<GroupInviteMsg>();
  client.RegisterHandler<GroupInviteMsg>(&SocialNet::OnInvite, true);
  client.UnregisterHandler<GroupNoticeMsg>();
  client.RegisterHandler<GroupNoticeMsg>(&SocialNet::OnNotice, true);
}

void SocialNet::Send(uint8_t op, const std::string& arg) {
  auto* w = engine::World::Current();
  if (!w) return;
  auto& client = net::NetworkClient::For(*w);
  if (!client.isConnected()) return;
  GroupRequestMsg m;
  m.op = op;
  m.arg = arg;
  client.Send(m);
}

int SocialNet::GroupCount() {
  const ClientState& s = State();
  return s.hasGroupState ? static_cast<int>(ArraySize(s.group.ids)) : 0;
}

bool SocialNet::IsGroupMate(int32_t accountId) {
  // A count above 0 also proves that ids holds a value, which the dereference below relies on.
  if (accountId < 1 || GroupCount() == 0) return false;
  const auto& ids = *State().group.ids;
  return std::find(ids.begin(), ids.end(), accountId) != ids.end();
}

bool SocialNet::IAmLeader() {
  auto* w = engine::World::Current();
  if (!w || GroupCount() == 0) return false;
  auto* local = net::NetworkClient::For(*w).localPlayer();
  auto* profile = local ? local->Owner()->GetComponent<PlayerShipProfileOnline>() : nullptr;
  // Compares accounts, so the answer stays false until the local player exists and has its
  // profile.
  return profile && profile->accountId.Value() == State().group.leader;
}

bool SocialNet::HasFreshMatePositions() {
  const ClientState& s = State();
  // At time 12.0, positions from 9.6 are fresh (2.4 s) and those from 9.5 are not, since exactly
  // 2.5 s is already stale.
  return GroupCount() >= 1 && s.hasMatePositions && Now() - s.matePositionsTime < MatePositionsStaleSeconds;
}

const char* SocialNet::FallbackOf(std::string_view key) {
  for (const auto& n : kNotices)
    if (n.key == key) return n.turkish;
  return nullptr;
}

std::string SocialNet::L(const std::string& key, const std::string& fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::optional<std::string> SocialNet::NoticeText(const GroupNoticeMsg& msg) {
  const std::string key = msg.key.value_or("");
  const char* fallback = FallbackOf(key);
  // Only keys listed in kNotices get a text; a translation alone is not enough.
  if (!fallback) return std::nullopt;
  // A translation whose holes the arguments cannot fill is shown as it stands.
  return util::Format(L(key, fallback), msg.a.value_or(""), msg.b.value_or(""));
}

void SocialNet::OnKill(const WarBoardKillMsg& m) {
  auto* w = engine::World::Current();
  ClientState* s = Mutable();
  if (!w || !s) return;
  ++s->killsReceived;
  // New lines go to the back and the loop below drops from the front, so the 31st line pushes out
  // the oldest.
  s->kills.push_back({m.killer.value_or("?"), m.victim.value_or("?"), Now()});
  while (s->kills.size() > MaxKillLines) s->kills.pop_front();
  ViewEvent<Changed>::Raise(*w, {});
}

void SocialNet::OnGroupState(const GroupStateMsg& m) {
  auto* w = engine::World::Current();
  ClientState* s = Mutable();
  if (!w || !s) return;
  // Replaces the state as a whole: an account absent from this message is no longer a mate.
  s->group = m;
  s->hasGroupState = true;
  ++s->stateVersion;
  ViewEvent<Changed>::Raise(*w, {});
}

void SocialNet::OnMatePositions(const GroupPositionsMsg& m) {
  ClientState* s = Mutable();
  if (!s) return;
  s->matePositions.ids = m.ids.value_or(std::vector<int32_t>{});
  s->matePositions.positions = m.positions.value_or(std::vector<engine::Vec3>{});
  s->hasMatePositions = true;
  // Raises no event; the time stamp is what tells readers whether the positions still hold.
  s->matePositionsTime = Now();
}

void SocialNet::OnInvite(const GroupInviteMsg& m) {
  auto* w = engine::World::Current();
  ClientState* s = Mutable();
  if (!w || !s) return;
  ++s->invitesReceived;
  // One invitation is held at a time, so a later one replaces it and restarts the clock: arriving
  // at 100 s, it is shown until 160 s.
  s->pendingInviteFrom = m.fromId;
  s->pendingInviteName = m.fromName.value_or("?");
  s->pendingInviteUntil = Now() + InviteShownSeconds;
  ViewEvent<Changed>::Raise(*w, {});
}

void SocialNet::OnNotice(const GroupNoticeMsg& m) {
  auto* w = engine::World::Current();
  ClientState* s = Mutable();
  if (!w || !s) return;
  ++s->noticesReceived;
  s->lastNoticeKey = m.key.value_or("");
  // Raised for unknown keys too; the short text below needs a known key and a text that is not
  // empty.
  ViewEvent<Notice>::Raise(*w, {m});
  if (auto text = NoticeText(m); text && !text->empty()) ViewEvent<ShortNotice>::Raise(*w, {*text});
}

}  // namespace tdw
