/*
 * Carries a typed line from the owning client to the server and decides there whether it reaches
 * the chat object. SendChatMessage issues the command, and CmdSendChatBody runs the checks one
 * after another, each leaving the method when it stops the line. Staff commands branch off early
 * to the staff operations or ChatCommandManager, while ordinary lines end at ChatNetworkManager.
 * Replies travel back through ServerReply to the sender's client, which raises a view event. The
 * order of the checks matters, since later ones rely on the role and account read earlier.
 */
#include "game/chat/PlayerChatOnline.h"

#include <chrono>

#include "engine/GameObject.h"
#include "game/chat/ChatAbuseDetector.h"
#include "game/chat/ChatCommandManager.h"
#include "game/chat/ChatIpMute.h"
#include "game/chat/ChatNetworkManager.h"
#include "game/chat/ChatStaffAccess.h"
#include "game/chat/ChatStaffCommands.h"
#include "game/chat/ChatTexts.h"
#include "game/chat/ChatViewEvents.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/ConnectionIp.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/bot_detection/BotDetectionSystem.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
bool IsBlank(std::string_view s) { return util::IsNullOrWhiteSpace(s); }

std::string LocalStamp(int64_t unixSeconds) {
  return util::FormatLocal(std::chrono::system_clock::time_point{std::chrono::seconds(unixSeconds)},
                           "dd.MM.yyyy HH:mm");
}
}  // namespace

void PlayerChatOnline::SendChatMessage(const std::string& text, int32_t channel) {
  if (!isLocalPlayer() && !isOwned()) return;
  CmdSendChat(text, channel);
}

// Runs on the receiving client and only raises the event, so this class needs no knowledge of the
// chat panel.
void PlayerChatOnline::TargetChatSystemMessageBody(net::NetworkConnection*, std::string text) {
  ViewEvent<ChatSystemLineShown>::Raise(world(), {std::move(text)});
}

// Without a client connection the reply is dropped quietly.
void PlayerChatOnline::ServerReply(const std::string& text) {
  if (auto* conn = connectionToClient()) TargetChatSystemMessage(conn, text);
}

std::string PlayerChatOnline::GetPlayerName() const {
  if (auto* id = GetComponent<PlayerIdentityOnline>(); id && !IsBlank(id->playerName.Value()))
    return id->playerName.Value();
  return fallbackName;
}

bool PlayerChatOnline::ServerAllowChat() {
  if (!RequireServer(*this, "PlayerChatOnline", "ServerAllowChat")) return false;
  // Set by the bucket when this refusal is due an audit entry, so a flood of lines does not flood
  // the log. Without a profile the entry carries account 0 and an empty name.
  bool auditDue = false;
  if (bucket.Allow(net::NetworkTime::time(), &auditDue)) return true;
  if (auditDue) {
    auto* profile = GetComponent<PlayerShipProfileOnline>();
    ServerAuditLog::Signal("chat.throttled", profile ? profile->accountId.Value() : 0,
                           profile ? profile->playerName.Value() : std::string(), "Sohbet sel sınırına takıldı.",
                           AuditSeverity::Warn);
  }
  return false;
}

void PlayerChatOnline::CmdSendChatBody(std::string text, int32_t channel) {
  if (!RequireServer(*this, "PlayerChatOnline", "CmdSendChat")) return;
  // Checked before the flood bucket, so a blank line costs the sender nothing and gets no reply.
  if (IsBlank(text)) return;
  if (!ServerAllowChat()) {
    ServerReply(ChatTexts::RateLimitWarning());
    return;
  }
  // Controls and hidden direction characters never reach another player.
  const std::string message = util::Trim(PlayerTextGate::CleanLine(text));
  // A line made only of removed characters ends here, after it has already counted against the
  // flood bucket.
  if (message.empty()) return;
  engine::GameObject& ship = *Owner();
  auto* profile = GetComponent<PlayerShipProfileOnline>();
  const int accountId = profile ? profile->accountId.Value() : 0;
  const std::string profileName = profile ? profile->playerName.Value() : std::string();
  if (profile) BotDetectionSystem::ReportChat(accountId, profileName);

  ChatStaffAccess* staff = ChatStaffAccess::Of(world());
  // The component is tested apart from the role, because the staff calls further down that mute,
  // or look up an account mute, are made only when the ship has it. Without it the role is Player.
  const bool hasRole = staff && staff->HasRoleComponent(ship);
  const ChatRules::StaffRole role = hasRole ? staff->RoleOf(ship) : ChatRules::StaffRole::Player;
  const bool isStaff = role != ChatRules::StaffRole::Player;
  const bool whisper = ChatRules::IsWhisper(message);

  if (ChatRules::IsCommand(message)) {
    if (!isStaff) {
      ServerReply(ChatTexts::PermissionDenied());
      return;
    }
    // `staff` cannot be null here: a role other than Player is only read when the access exists
    // and the ship has the component.
    ChatStaffCommandTarget* target = staff->CommandsFor(ship);
    const bool handled = target && ChatStaffCommands::TryHandle(message, role == ChatRules::StaffRole::Admin,
                                                                *target, [this](const std::string& r) { ServerReply(r); });
    // Words the staff commands do not know, and all of them when there is no target, go to the
    // general command manager. The return follows in either case, so a command line is never shown
    // in a channel.
    if (!handled)
      if (auto* manager = world().GetSingleton<ChatCommandManager>()) manager->Execute(this, message);
    return;
  }

  if (!isStaff && hasRole) {
    if (auto mute = staff->IsMutedAccount(ship, accountId)) {
      ServerReply(ChatTexts::BuildMuteMessage(mute->until, mute->reason, mute->by));
      return;
    }
  }

  const std::string nameForAudit = profile ? profileName : GetPlayerName();
  // The exemption is asked of staff administration; without one the address mute applies to every
  // player. Staff members skip the check altogether.
  if (!isStaff && !(staff && staff->IsIpMuteExempt(ship, accountId))) {
    const std::optional<std::string> ip = ConnectionIp::Of(accountId, connectionToClient());
    std::optional<ChatIpMute::Entry> mute = ip ? ChatIpMute::IsMuted(*ip) : std::nullopt;
    // A mute that came from this same account does not stop the line here; for that account the
    // account mute above decides. Only another account on the muted address is caught.
    if (mute && mute->sourceAccount != accountId) {
      // Inheriting copies the mute to the account and tells the player, so the reply further down
      // is sent only when the ship has no role component.
      if (hasRole) staff->ServerInheritIpMute(ship, accountId, *mute);
      // The JSON is put together by hand: numbers are appended directly, while the reason and the
      // typed text must pass through JsonStringTo, as a quote in them would break the entry.
      std::string data = "{\"sourceAccount\":" + std::to_string(mute->sourceAccount) +
                         ",\"until\":" + std::to_string(mute->until) + ",\"reason\":";
      ServerAuditLog::JsonStringTo(data, mute->reason);
      data += ",\"text\":";
      ServerAuditLog::JsonStringTo(data, message);
      data += "}";
      const std::string note =
          util::Format("Chat banlı IP'den başka hesapla konuşmaya çalıştı → bu hesap da susturuldu. Asıl banlı hesap: "
                       "{0} · ",
                       mute->sourceAccount) +
          util::Format("Sebep: {0} · Yetkili: {1} · Bitiş: {2} · Mesaj: {3}", mute->reason, mute->by,
                       LocalStamp(mute->until), message);
      ServerAuditLog::Signal("security.chat_ip_mute", accountId, nameForAudit, note, AuditSeverity::Alert, data);
      if (!hasRole) ServerReply(ChatTexts::BuildMuteMessage(mute->until, mute->reason, mute->by));
      return;
    }
  }

  std::string word, lang;
  if (ChatAbuseDetector::Detect(message, &word, &lang)) {
    // Stays at zero minutes and strike 0 for staff, who are not punished but still have the line
    // refused and audited.
    ChatStaffAccess::AutoBan ban;
    if (!isStaff && hasRole) ban = staff->ServerAutoChatBan(ship, accountId, ChatTexts::AutoBanReason());
    std::string data = "{\"word\":";
    ServerAuditLog::JsonStringTo(data, word);
    data += ",\"lang\":";
    ServerAuditLog::JsonStringTo(data, lang);
    data += ",\"minutes\":" + std::to_string(ban.minutes) + ",\"strike\":" + std::to_string(ban.strike) +
            ",\"until\":" + std::to_string(ban.until) + ",\"channel\":" + std::to_string(channel) + ",\"text\":";
    ServerAuditLog::JsonStringTo(data, message);
    data += "}";
    const std::string note = util::Format("Küfür → otomatik chat banı ({0}, {1}. ihlal). Yakalanan: \"{2}\" [{3}] · {4} · Mesaj: {5}",
                                          ChatRules::BanText(ban.minutes), ban.strike, word, lang,
                                          ChatRules::PlaceOfLine(channel, whisper), message);
    ServerAuditLog::Signal("security.chat_abuse", accountId, nameForAudit, note, AuditSeverity::Alert, data);
    // Only staff are answered here; a player who was banned has been told by ServerAutoChatBan.
    if (isStaff) ServerReply(ChatTexts::ProfanityRejected());
    return;
  }

  auto* guild = GetComponent<PlayerGuildOnline>();
  // The profile's name comes first, then the identity's name or the fallback; the guild tag is
  // empty without a guild component.
  const std::string label =
      ChatRules::SenderLabel(!profileName.empty() ? profileName : GetPlayerName(), role,
                             guild ? std::string_view(guild->guildTag.Value()) : std::string_view(), accountId);
  // The channel number comes from the client, so an unknown one is dropped without a reply.
  if (!ChatRules::IsKnownChannel(channel)) return;
  int32_t guildId = 0;
  if (channel == ChatRules::Guild) {
    // The guild is taken from the server's component and never from the client, so a player can
    // write only to their own guild. Other channels pass 0.
    if (!guild || guild->guildId < 1) return;
    guildId = guild->guildId;
  }
  auto* manager = world().GetSingleton<ChatNetworkManager>();
  if (!manager) return;
  manager->ServerSendChat(connectionToClient(), label, message, channel, guildId, accountId);
}

}  // namespace tdw
