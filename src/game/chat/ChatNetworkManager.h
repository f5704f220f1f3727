#pragma once
// The game scene's one chat object, on the server and on every client. The server routes the
// lines that passed the gate: broadcast channels to every player, the guild channel to one
// guild's connections, whispers to one named player; it numbers the routed lines, keeps the
// newest of each account for staff deletion, carries system lines and announces the active
// redeem codes. On a client its calls raise the chat panel's events.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/World.h"
#include "game/chat/ChatRules.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

// The redeem codes the announcement reads. The shop registers its code table here; without
// one the announcement stays silent.
class RedeemCodeSource {
 public:
  // Appends the codes to the list; false when there is no table.
  using Reader = std::function<bool(engine::World&, std::vector<ChatRules::RedeemCodeView>&)>;
  // An empty reader removes it.
  static void Register(engine::World& world, Reader reader);
  // A world singleton whose `codes` carry `code` and `expiryDate`, read at each announcement
  // (the table may come and go).
  template <typename Table>
  static void RegisterTable(engine::World& world) {
    Register(world, [](engine::World& w, std::vector<ChatRules::RedeemCodeView>& out) {
      const Table* table = w.GetSingleton<Table>();
      if (!table) return false;
      for (const auto& c : table->codes) out.push_back({c.code, c.expiryDate});
      return true;
    });
  }
  // The codes now; nothing without a registered table.
  static std::optional<std::vector<ChatRules::RedeemCodeView>> Read(engine::World& world);
};

class ChatNetworkManager : public net::NetworkBehaviour, public engine::WorldSingleton<ChatNetworkManager> {
  TDW_NETWORK_BEHAVIOUR(ChatNetworkManager);

 public:
  static constexpr const char* kObjectName = "ChatNetworkManager";

  float activeCodeAnnounceMinutes = 60;
  double nextActiveCodeAnnounce = -1;

  // The scene's chat object (networked, found by its scene id on every side); spawned when the
  // server already runs.
  static ChatNetworkManager* EnsureSceneObject(engine::World& world);

  // --- server ---
  void ServerSendChat(net::NetworkConnection* sender, const std::string& label, std::string_view message,
                      int32_t channel, int32_t guildId, int32_t accountId);
  void HandleWhisper(net::NetworkConnection* sender, const std::string& label, std::string_view message);
  int64_t ServerTrackMessage(int32_t accountId, int32_t channel);
  // Deletes the account's newest `count` lines from every client; the number found.
  int ServerDeleteRecentMessages(int32_t accountId, int count);
  void ServerBroadcastSystemMessage(const std::string& message);
  void ServerAnnounceActiveCodes();
  const ChatRules::MessageRing& ring() const { return ring_; }

  static std::string StripTags(std::string_view label) { return ChatRules::StripTags(label); }

  // --- client calls ---
  TDW_CLIENT_RPC(RpcReceiveChat)(std::string label, std::string message, int32_t channel, int64_t messageId,
                                 int64_t sentAtMs);
  TDW_TARGET_RPC(TargetReceiveGuildChat)(net::NetworkConnection* target, std::string label, std::string message,
                                         int64_t messageId, int64_t sentAtMs);
  TDW_TARGET_RPC(TargetReceiveWhisper)(net::NetworkConnection* target, std::string label, std::string message);
  TDW_TARGET_RPC(TargetWhisperSent)(net::NetworkConnection* target, std::string receiverName, std::string message);
  TDW_TARGET_RPC(TargetSystemMessage)(net::NetworkConnection* target, std::string message);
  TDW_CLIENT_RPC(RpcSystemMessageAll)(std::string message);
  TDW_CLIENT_RPC(RpcActiveCodes)(std::string codes);
  TDW_CLIENT_RPC(RpcDeleteMessages)(int32_t channel, std::vector<int64_t> messageIds);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  bool ServerGuard(std::string_view op) const;
  ChatRules::MessageRing ring_;
};

}  // namespace tdw
