// The settings, bank and diplomacy commands of the player's guild component: tag, name,
// description, the log, donations, payments to members, the tax and the friend and enemy
// lists. Donations are the one place that moves the player's own money: the wallet amounts
// are taken before the store books them and given back when anything later refuses.
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/GameEvent.h"
#include "game/common/ValueTransaction.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/OnlineAccountRegistry.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {
GuildManagerOnline* Store() { return GuildManagerOnline::Instance(); }
// The activity journal names the class by the caller's file.
constexpr const char* kJournalFile = "PlayerGuildOnline.cpp";

// Calls f for the members whose ship is spawned and whose own guild id still matches the record,
// so offline members and ships that sail for another guild are skipped. f must not add or remove
// members, because the loop is walking g.members.
template <class F>
void ForEachSpawnedOfGuild(const GuildData& g, F&& f) {
  for (const auto& m : g.members) {
    engine::GameObject* ship = OnlineAccountRegistry::ServerFindSpawnedPlayer(m.accountId);
    auto* c = ship ? ship->GetComponent<PlayerGuildOnline>() : nullptr;
    if (c && c->guildId.Value() == g.guildId) f(*c);
  }
}
}  // namespace

void PlayerGuildOnline::SendLogs(const GuildData& g) {
  ServerDeliverLogs(this, g.GetLogSnapshots(LogsSent));
}

// The store decides whether the tag is accepted. After that the fields are filled from the guild
// record and not from newTag, so players see the tag exactly as it was stored.
void PlayerGuildOnline::CmdChangeTagBody(std::string newTag) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  if (!store->ServerChangeTag(accountId, newTag, error)) {
    Answer(error);
    return;
  }
  if (const GuildData* g = store->ServerGetPlayerGuild(accountId)) {
    guildTag = g->guildTag;
    ServerApplyGuild(g, accountId);
    ForEachSpawnedOfGuild(*g, [&](PlayerGuildOnline& c) {
      // This component already took the tag above, so the loop leaves it out.
      if (&c != this) c.guildTag = g->guildTag;
    });
    // Islands keep their own copy of the owner's tag, also inside tower names, so they must be
    // told separately or they would go on showing the old one.
    if (auto* islands = IslandManager::Instance()) islands->ServerRefreshOwnerTagForGuild(g->guildId, g->guildTag);
  }
  Answer(L("GUILD_TAG_UPDATED", "Tag güncellendi."));
}

void PlayerGuildOnline::CmdChangeNameBody(std::string newName) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  // A name that is too long is cut, not refused, and the limit counts UTF-16 units. The store sees
  // just the shortened name.
  if (util::Utf16Length(newName) > MaxNameLength) newName = util::TruncateUtf16(newName, MaxNameLength);
  std::string error;
  if (store->ServerChangeName(accountId, newName, error)) {
    if (const GuildData* g = store->ServerGetPlayerGuild(accountId)) {
      ServerApplyGuild(g, accountId);
      ForEachSpawnedOfGuild(*g, [&](PlayerGuildOnline& c) {
        if (&c != this) c.guildName = g->guildName;
      });
      // Raised after the store has taken the name, so a listener that reads the record finds the
      // new one.
      GameEvent<GuildRenamed>::Raise(world(), {g->guildId});
    }
    Answer(L("GUILD_NAME_UPDATED", "Filo adı güncellendi."));
  } else {
    Answer(error);
  }
  // Runs after a refusal as well as after a success.
  RefreshPanel();
}

void PlayerGuildOnline::CmdChangeDescriptionBody(std::string newDescription) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  if (util::Utf16Length(newDescription) > MaxDescriptionLength)
    newDescription = util::TruncateUtf16(newDescription, MaxDescriptionLength);
  std::string error;
  const bool ok = store->ServerChangeDescription(accountId, newDescription, error);
  // On success the stored description goes to the guild's spawned members, the sender included. On
  // a refusal it goes to the sender alone, whose window then shows the text that is still in
  // force.
  if (const GuildData* g = store->ServerGetPlayerGuild(accountId)) {
    if (ok)
      ForEachSpawnedOfGuild(*g, [&](PlayerGuildOnline& c) { ServerDeliverDescription(&c, g->description); });
    else
      ServerDeliverDescription(this, g->description);
  }
  Answer(ok ? L("GUILD_DESC_UPDATED", "Filo açıklaması güncellendi.") : error);
}

void PlayerGuildOnline::CmdRequestLogsBody() {
  auto* store = Store();
  const GuildData* g = store ? store->ServerGetPlayerGuild(SenderAccountId()) : nullptr;
  if (!g) return;
  ServerDeliverDescription(this, g->description);
  SendLogs(*g);
}

// Money moves in a fixed order: gold from the wallet, pearls from the wallet, then the booking in
// the guild bank. Each refusal hands back what the earlier steps took. For a donation of 100 gold
// and 5 pearls where the pearls are short, the 100 gold is spent, the pearl step refuses, and the
// 100 gold is added again before the answer.
void PlayerGuildOnline::CmdDonateBody(int64_t gold, int64_t pearl) {
  // The wallet and the bank reach the disk together; the donor hears of it once they have.
  ValueTransaction tx;
  const int accountId = SenderAccountId();
  auto* wallet = GetComponent<PlayerWalletOnline>();
  // Negative amounts end the call without an answer, before any money moves.
  if (gold < 0 || pearl < 0 || !wallet) return;
  auto* store = Store();
  if (!store || !store->ServerGetPlayerGuild(accountId)) {
    Answer(L("GUILD_NOT_IN_GUILD", "Bir filoya üye değilsin."));
    return;
  }
  // A ship without a level component is refused with the same message as one whose level is too
  // low.
  if (SenderLevel() < GuildDonationMinLevel || !GetComponent<PlayerLevelOnline>()) {
    Answer(util::Format(L("GUILD_DONATION_LEVEL_TOO_LOW", "Bağış yapabilmek için en az {0}. seviye olmalısın."),
                        GuildDonationMinLevel));
    return;
  }
  if (gold == 0 && pearl == 0) return;
  if (gold > 0 && !wallet->ServerSpendGold(gold, "CmdDonate", kJournalFile)) {
    Answer(L("GUILD_NOT_ENOUGH_GOLD", "Yeterli altın yok."));
    return;
  }
  // Gold may already have left the wallet here, so this refusal has to return it.
  if (pearl > 0 && !wallet->ServerSpendPearl(pearl, "CmdDonate", kJournalFile)) {
    if (gold > 0) wallet->ServerAddGold(gold, "CmdDonate", kJournalFile);
    Answer(L("GUILD_NOT_ENOUGH_PEARLS", "Yeterli inci yok."));
    return;
  }
  std::string error;
  if (!store->ServerDonate(accountId, gold, pearl, error)) {
    if (gold > 0) wallet->ServerAddGold(gold, "CmdDonate", kJournalFile);
    if (pearl > 0) wallet->ServerAddPearl(pearl, "CmdDonate", kJournalFile);
    Answer(L("GUILD_DONATION_FAILED", "Bağış yapılamadı, paran iade edildi."));
    return;
  }
  const GuildData* g = store->ServerGetPlayerGuild(accountId);
  // The bank totals are copied from the record, not added up per component, so the members' fields
  // match the bank even if they were behind before.
  if (g)
    ForEachSpawnedOfGuild(*g, [g](PlayerGuildOnline& c) {
      c.guildBankGold = g->bankGold;
      c.guildBankPearl = g->bankPearl;
    });
  // The callback may run after this component is gone. The handle then tests false and no answer
  // is sent, where a plain this pointer would dangle.
  tx.OnDurable([self = engine::Handle<PlayerGuildOnline>(this)] {
    if (self) self->Answer(L("GUILD_DONATION_MADE", "Bağış yapıldı."));
  });
  RefreshPanel();
  if (g) SendLogs(*g);
}

void PlayerGuildOnline::CmdPayMemberBody(int32_t targetAccountId, int64_t gold) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store || gold < 1) return;
  // The wallet is looked up before the bank is charged, so an offline target costs the guild
  // nothing.
  PlayerWalletOnline* target = GuildManagerOnline::ServerFindWallet(targetAccountId);
  if (!target) {
    Answer(L("GUILD_TARGET_OFFLINE", "Hedef oyuncu çevrimiçi değil, ödeme yapılamadı."));
    return;
  }
  // The bank and the member's wallet reach the disk together; the payer hears of it once they have.
  ValueTransaction tx;
  std::string error;
  // The bank pays first. When the store refuses, the function leaves before the member's wallet is
  // touched, so gold reaches the wallet only after the store has accepted the payment.
  if (!store->ServerPayMember(accountId, targetAccountId, gold, error)) {
    Answer(error);
    return;
  }
  target->ServerAddGold(gold, "CmdPayMember", kJournalFile);
  ServerSyncGuildBankToOnlineMembers(guildId.Value());
  tx.OnDurable([self = engine::Handle<PlayerGuildOnline>(this)] {
    if (self) self->Answer(L("GUILD_PAYMENT_MADE", "Ödeme yapıldı."));
  });
}

void PlayerGuildOnline::CmdSetTaxBody(int32_t percent) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  if (!store->ServerSetTax(accountId, percent, error)) {
    Answer(error);
    return;
  }
  // The answer names the percentage the record holds; the requested one is used only when no guild
  // is found.
  const GuildData* g = store->ServerGetPlayerGuild(accountId);
  Answer(util::Format(L("GUILD_TAX_SET", "Vergi %{0} olarak ayarlandı."), g ? g->taxPercent : percent));
}

void PlayerGuildOnline::CmdSetRelationBody(std::string targetTag, bool isFriend) {
  const int accountId = SenderAccountId();
  auto* store = Store();
  if (!store) return;
  std::string error;
  if (!store->ServerSetRelation(accountId, targetTag, isFriend, error)) {
    Answer(error);
    return;
  }
  // Reached only when the store accepted the relation; a refusal has already been answered above.
  ServerSyncAllianceToOnlineMembers(store->ServerGetPlayerGuild(accountId));
  RefreshPanel();
  Answer(isFriend ? L("GUILD_FRIEND_ADDED", "Dost eklendi.") : L("GUILD_ENEMY_ADDED", "Düşman eklendi."));
}

// The store's error text is dropped and the player gets no message. The lists are synced and the
// panel refreshed whether or not an entry was removed.
void PlayerGuildOnline::CmdRemoveRelationBody(std::string targetTag) {
  const int accountId = SenderAccountId();
  if (auto* store = Store()) {
    std::string ignored;
    store->ServerRemoveRelation(accountId, targetTag, ignored);
    ServerSyncAllianceToOnlineMembers(store->ServerGetPlayerGuild(accountId));
  }
  RefreshPanel();
}

}  // namespace tdw
