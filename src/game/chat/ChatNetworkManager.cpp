/*
 * Carries a chat line from the server's routing to the view events a client raises. ServerSendChat
 * cuts the line, hands a whisper to HandleWhisper, and otherwise takes an id before sending to one
 * guild or to everyone. ServerDeleteRecentMessages later reads the same ring, so a deletion names
 * the ids the clients were given. The Rpc and Target bodies only turn their arguments into view
 * events. Update runs the redeem code announcement on a timer, through a reader kept as a world
 * service.
 */
#include "game/chat/ChatNetworkManager.h"

#include "engine/GameObject.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
struct RedeemCodeSlot {
  RedeemCodeSource::Reader reader;
};

// Null when the connection has no identity, so callers test the result before asking it for
// components.
engine::GameObject* PlayerOf(const net::NetworkConnection& conn) {
  net::NetworkIdentity* id = conn.identity();
  return id ? id->Owner() : nullptr;
}
}  // namespace

// An empty list means the reader ran and found no codes; nothing means there was no usable reader
// or table. The entries are string views into the reader's data, so use them before that data
// changes.
std::optional<std::vector<ChatRules::RedeemCodeView>> RedeemCodeSource::Read(engine::World& world) {
  auto* slot = world.FindService<RedeemCodeSlot>();
  std::vector<ChatRules::RedeemCodeView> codes;
  // The reader is tested before the call because calling an empty std::function throws.
  if (!slot || !slot->reader || !slot->reader(world, codes)) return std::nullopt;
  return codes;
}
// A world holds one reader, so a later registration replaces the earlier one.
void RedeemCodeSource::Register(engine::World& world, Reader reader) {
  world.Service<RedeemCodeSlot>().reader = std::move(reader);
}

ChatNetworkManager* ChatNetworkManager::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  // Looking first makes repeated calls return the same object instead of adding a second one.
  if (auto* existing = world.FindObjectOfType<ChatNetworkManager>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<ChatNetworkManager>();
  // The spawn comes last, when the object already has its scene id and its chat component.
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

void ChatNetworkManager::Awake() { world().SetSingleton<ChatNetworkManager>(this); }
void ChatNetworkManager::OnDestroy() { world().ClearSingleton<ChatNetworkManager>(this); }

// `op` names the calling method for the check; each caller leaves without effect when this is
// false.
bool ChatNetworkManager::ServerGuard(std::string_view op) const {
  return RequireServer(net::NetworkServer::For(world()).active(), "ChatNetworkManager", op);
}

// --- server ---

void ChatNetworkManager::ServerSendChat(net::NetworkConnection* sender, const std::string& label,
                                        std::string_view message, int32_t channel, int32_t guildId,
                                        int32_t accountId) {
  if (!ServerGuard("ServerSendChat")) return;
  if (util::Trim(message).empty()) return;
  const std::string text = ChatRules::CutForRouting(message);
  // The text is already trimmed, so blanks before "/w " cannot hide a whisper. Whispers leave here
  // before an id is taken: they never enter the ring and staff deletion does not reach them.
  if (ChatRules::IsWhisper(text)) {
    HandleWhisper(sender, label, text);
    return;
  }
  // Taken once per line, so all receivers hold the same id and time and one deletion fits them
  // all.
  const int64_t id = ServerTrackMessage(accountId, channel);
  const int64_t sentAtMs = world().utc().UnixMilliseconds();
  if (channel == ChatRules::Guild && guildId > 0) {
    // One pass over the connection table; the sender, a member, gets the line too.
    for (const auto& [connId, conn] : net::NetworkServer::For(world()).connections()) {
      engine::GameObject* player = conn ? PlayerOf(*conn) : nullptr;
      auto* guild = player ? player->GetComponent<PlayerGuildOnline>() : nullptr;
      if (guild && guild->guildId == guildId) TargetReceiveGuildChat(conn.get(), label, text, id, sentAtMs);
    }
    return;
  }
  RpcReceiveChat(label, text, channel, id, sentAtMs);
}

void ChatNetworkManager::HandleWhisper(net::NetworkConnection* sender, const std::string& label,
                                       std::string_view message) {
  if (!ServerGuard("HandleWhisper")) return;
  const auto parts = ChatRules::SplitWhisper(message);
  // Sender may be null throughout this method; the replies are then skipped, but a well-formed
  // whisper is still delivered.
  if (!parts) {
    if (sender) TargetSystemMessage(sender, ChatTexts::UsageWhisper());
    return;
  }
  for (const auto& [connId, conn] : net::NetworkServer::For(world()).connections()) {
    engine::GameObject* player = conn ? PlayerOf(*conn) : nullptr;
    auto* profile = player ? player->GetComponent<PlayerShipProfileOnline>() : nullptr;
    // The whole name must match, in any letter case; the first match ends the search.
    if (!profile || !util::EqualsOrdinalIgnoreCase(profile->playerName.Value(), parts->name)) continue;
    TargetReceiveWhisper(conn.get(), label, parts->rest);
    // The sender is shown the name as the profile spells it, not as it was typed.
    if (sender) TargetWhisperSent(sender, profile->playerName.Value(), parts->rest);
    return;
  }
  if (sender) TargetSystemMessage(sender, ChatTexts::WhisperTargetNotFound(parts->name));
}

// Ring ids start at 1, so 0 can only mean that no id was given.
int64_t ChatNetworkManager::ServerTrackMessage(int32_t accountId, int32_t channel) {
  if (!ServerGuard("ServerTrackMessage")) return 0;
  return ring_.Track(accountId, channel);
}

int ChatNetworkManager::ServerDeleteRecentMessages(int32_t accountId, int count) {
  if (!ServerGuard("ServerDeleteRecentMessages")) return 0;
  if (accountId <= 0 || count <= 0) return 0;
  int found = 0;
  // The ring answers grouped by channel, and each channel becomes one call to the clients.
  for (auto& [channel, ids] : ring_.Recent(accountId, count)) {
    // Counted before the ids are moved into the call, since the vector may be empty afterwards.
    found += static_cast<int>(ids.size());
    RpcDeleteMessages(channel, std::move(ids));
  }
  return found;
}

void ChatNetworkManager::ServerBroadcastSystemMessage(const std::string& message) {
  if (!ServerGuard("ServerBroadcastSystemMessage")) return;
  RpcSystemMessageAll(message);
}

void ChatNetworkManager::ServerAnnounceActiveCodes() {
  if (!ServerGuard("ServerAnnounceActiveCodes")) return;
  const auto codes = RedeemCodeSource::Read(world());
  if (!codes) return;
  std::string list = ChatRules::ActiveCodesList(*codes, world().utc().Now());
  if (!list.empty()) RpcActiveCodes(std::move(list));
}

void ChatNetworkManager::Update() {
  // Zero or negative minutes switch the announcement off.
  if (!isServer() || activeCodeAnnounceMinutes <= 0) return;
  const double now = net::NetworkTime::time();
  const double interval = static_cast<double>(activeCodeAnnounceMinutes) * 60.0;
  // A negative time means nothing is scheduled yet. The first update only sets the deadline: with
  // 60 minutes and a clock at 100 s, the first announcement is due at 3700 s.
  if (nextActiveCodeAnnounce < 0) {
    nextActiveCodeAnnounce = now + interval;
  } else if (now >= nextActiveCodeAnnounce) {
    // Counted from now and not from the missed deadline, so a long stall is followed by one
    // announcement and not by several.
    nextActiveCodeAnnounce = now + interval;
    ServerAnnounceActiveCodes();
  }
}

// --- client calls ---

void ChatNetworkManager::RpcReceiveChatBody(std::string label, std::string message, int32_t channel,
                                            int64_t messageId, int64_t sentAtMs) {
  ViewEvent<ChatLineShown>::Raise(world(), {std::move(label), std::move(message), channel, messageId, sentAtMs});
}
void ChatNetworkManager::TargetReceiveGuildChatBody(net::NetworkConnection*, std::string label, std::string message,
                                                    int64_t messageId, int64_t sentAtMs) {
  // The call carries no channel because only guild lines use it; the channel is filled in here.
  ViewEvent<ChatLineShown>::Raise(world(),
                                  {std::move(label), std::move(message), ChatRules::Guild, messageId, sentAtMs});
}
void ChatNetworkManager::TargetReceiveWhisperBody(net::NetworkConnection*, std::string label, std::string message) {
  ViewEvent<ChatWhisperShown>::Raise(world(), {std::move(label), std::move(message), false});
}
void ChatNetworkManager::TargetWhisperSentBody(net::NetworkConnection*, std::string receiverName,
                                               std::string message) {
  // The last value tells the two whisper events apart: true for the sender's own copy, where the
  // name is the receiver's, and false for a received whisper, where it is the sender's label.
  ViewEvent<ChatWhisperShown>::Raise(world(), {std::move(receiverName), std::move(message), true});
}
void ChatNetworkManager::TargetSystemMessageBody(net::NetworkConnection*, std::string message) {
  ViewEvent<ChatSystemLineShown>::Raise(world(), {std::move(message)});
}
void ChatNetworkManager::RpcSystemMessageAllBody(std::string message) {
  ViewEvent<ChatSystemLineShown>::Raise(world(), {std::move(message)});
}
void ChatNetworkManager::RpcActiveCodesBody(std::string codes) {
  // The sentence is looked up on the receiving side; the server sends only the joined codes.
  ViewEvent<ChatSystemLineShown>::Raise(
      world(), {util::Format(ChatTexts::L("CHAT_ACTIVE_CODES", "Oyundaki aktif kodlar: {0}"),
                             "<color=#FFD700>" + codes + "</color>")});
}
void ChatNetworkManager::RpcDeleteMessagesBody(int32_t channel, std::vector<int64_t> messageIds) {
  ViewEvent<ChatLinesRemoved>::Raise(world(), {channel, std::move(messageIds)});
}

}  // namespace tdw
