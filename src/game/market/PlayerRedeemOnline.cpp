/*
 * Turns a typed code into rewards on the server and sends the owner a result text.
 * ServerRedeemCode filters the input, slows repeated tries, looks the code up, and falls back to
 * an invite code when the table has no match. A code that is neither expired nor used goes through
 * GrantRewards, after which its use key is saved. The attempt records sit in a world service keyed
 * by account rather than in this component, so a new player object for the same account meets the
 * same limits. On the client, the RPC body turns the answer into view events.
 */
#include "game/market/PlayerRedeemOnline.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/common/ServerAuditLog.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/CannonDatabase.h"
#include "game/data/HarpoonDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/SailDatabase.h"
#include "game/invite/InviteCodes.h"
#include "game/invite/PlayerInviteOnline.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/loadout/PlayerCannonInventoryOnline.h"
#include "game/loadout/PlayerShipInventoryOnline.h"
#include "game/market/PremiumDatabase.h"
#include "game/market/RedeemCodeDatabase.h"
#include "game/npc/PlayerHarpoonOnline.h"
#include "game/player/ActivityLog.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

constexpr const char* kClass = "PlayerRedeemOnline";

std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }

// Fills {0} of the translated text and ends the line. With the fallback "+{0} Coin" and the number
// "50" the result is "+50 Coin\n".
std::string Line(std::string_view key, std::string_view fallback, const std::string& number) {
  return util::Format(PlayerRedeemOnline::L(key, fallback), number) + "\n";
}

}  // namespace

std::string PlayerRedeemOnline::L(std::string_view key, std::string_view turkishFallback) {
  return LocalizationManager::Text(key, turkishFallback);
}

// Normalising here lets every spelling that normalises alike share one use key, so retyping a code
// in another form does not make it new.
std::string PlayerRedeemOnline::UseKey(std::string_view code) {
  return std::string(RedeemPrefix) + RedeemCodeDatabase::Normalize(code);
}

// A positive id on the profile wins over the identity's. Negative identity ids become 0, so
// callers can test for "no account" with a single comparison against 1.
int PlayerRedeemOnline::GetAccountId() const {
  if (auto* profile = GetComponent<PlayerShipProfileOnline>(); profile && profile->accountId > 0) return profile->accountId;
  if (auto* identity = GetComponent<PlayerIdentityOnline>()) return std::max(0, identity->playerId.Value());
  return 0;
}

// Asks the item table first, then the ammo table. An entry with a blank display name counts as not
// found, and an id that neither table can name is shown as it is.
std::string PlayerRedeemOnline::RewardName(std::string_view id) {
  std::string displayName, nameKey;
  const auto* items = ItemDatabase::Instance();
  const auto* ammos = AmmoDatabase::Instance();
  if (const auto* d = items ? items->GetItem(id) : nullptr; d && !util::IsNullOrWhiteSpace(d->displayName)) {
    displayName = d->displayName;
    nameKey = d->nameKey;
  } else if (const auto* a = ammos ? ammos->GetAmmo(id) : nullptr; a && !util::IsNullOrWhiteSpace(a->displayName)) {
    displayName = a->displayName;
    nameKey = a->nameKey;
  } else {
    return std::string(id);
  }
  return nameKey.empty() ? displayName : L(nameKey, displayName);
}

void PlayerRedeemOnline::Answer(bool success, std::string message) {
  // Without a client connection the answer is dropped, while whatever the server has already done
  // for the code stands.
  if (auto* conn = connectionToClient()) TargetRedeemResult(conn, success, std::move(message));
}

// Keeps a sliding window of failure times. They are appended in time order, so the oldest is at
// the front, and one that is exactly 600 s old has already left the window.
void PlayerRedeemOnline::CountFailure(Attempts& a, double now, int accountId) {
  while (!a.failures.empty() && now - a.failures.front() >= FailureWindowSeconds) a.failures.pop_front();
  a.failures.push_back(now);
  if (static_cast<int>(a.failures.size()) < MaxFailures) return;
  // The lock ends when the oldest failure would leave the window, not 600 s after the last one.
  // Ten failures from t=100 to t=400 lock the account until t=700. The front must be read before
  // the list is cleared.
  a.lockedUntil = a.failures.front() + FailureWindowSeconds;
  // Starting again from an empty list means ten new failures are needed for the next lock, and
  // gives one audit event per lock.
  a.failures.clear();
  ActivityLog::Event(this, "security.redeem_bruteforce",
                     fmt::format("10 dakikada {} hatalı kod denemesi; kod girişi geçici olarak kapatıldı.", MaxFailures),
                     AuditSeverity::Warn, std::nullopt, accountId);
}

void PlayerRedeemOnline::ServerRedeemCode(std::string_view raw) {
  if (!RequireServer(*this, kClass, "CmdRedeemCode")) return;
  // The layer takes commands from the owner only; a call from anywhere else is refused too.
  if (auto* sender = commandSender(); sender && sender != connectionToClient()) return;
  // The limit counts bytes, so a letter outside ASCII uses up more than one. It is tested before
  // normalising, which keeps that work bounded.
  if (raw.size() > MaxCodeLength) {
    engine::Log::Warning("[{}] CmdRedeemCode: kod çok uzun ({} bayt), reddedildi.", kClass, raw.size());
    return;
  }
  const std::string code = RedeemCodeDatabase::Normalize(raw);
  // Blank input ends here with no answer, before it can count as a command or as a failure.
  if (code.empty()) return;
  const int accountId = GetAccountId();
  if (accountId < 1) return;

  // The first use creates a record whose lastCommand lies far in the past, so an account's first
  // command passes the interval test. The reference stays valid if the map grows.
  Attempts& attempts = world().Service<AttemptBook>().byAccount[accountId];
  const double now = world().time().unscaledTime;
  // A command that comes too early gets no answer and does not move lastCommand. After one taken
  // at 10.0, one at 10.6 is dropped and one at 11.0 is taken.
  if (now - attempts.lastCommand < MinCommandSeconds) return;
  attempts.lastCommand = now;
  // Comes after lastCommand is set, so the refusals sent during a lock are limited to one per
  // second too. Even a valid code is not looked up while the lock lasts.
  if (now < attempts.lockedUntil) {
    Answer(false, L("REDEEM_TOO_MANY_ATTEMPTS", "Çok fazla hatalı deneme! Lütfen biraz bekleyin."));
    return;
  }

  const auto* db = RedeemCodeDatabase::Instance();
  const RedeemCodeDefinition* def = db ? db->GetCode(code) : nullptr;
  if (!def) {
    int32_t inviter = 0;
    auto* invite = GetComponent<PlayerInviteOnline>();
    // The promotional table has been asked first, so a text known there is never treated as an
    // invite. The decoded inviter is not used here; decoding only tells whether the text has the
    // form of an invite code.
    if (invite && InviteCodes::TryDecode(code, inviter)) {
      const std::string key = invite->ServerEnterCode(code);
      const bool ok = key == "INVITE_OK_ENTERED";
      // Each result other than INVITE_OK_ENTERED counts towards the lock, just like a wrong
      // promotional code.
      if (!ok) CountFailure(attempts, now, accountId);
      // The "@" marks a key that the client translates itself; the other answers are finished
      // texts.
      Answer(ok, "@" + key);
      return;
    }
    CountFailure(attempts, now, accountId);
    Answer(false, L("REDEEM_INVALID_CODE", "Geçersiz kod!"));
    return;
  }
  // Expired and already used codes count as failures as well, so repeating one leads to the lock.
  if (def->IsExpired()) {
    CountFailure(attempts, now, accountId);
    Answer(false, L("REDEEM_CODE_EXPIRED", "Bu kodun süresi dolmuş!"));
    return;
  }
  const std::string useKey = UseKey(def->code);
  if (PlayerSaveUtility::LoadInt(accountId, useKey, 0) >= 1) {
    CountFailure(attempts, now, accountId);
    Answer(false, L("REDEEM_ALREADY_USED", "Bu kodu zaten kullandınız!"));
    return;
  }
  // The rewards come first and the use key after them, so a grant that is cut short leaves the
  // code unmarked.
  const std::string lines = GrantRewards(*def);
  PlayerSaveUtility::SaveInt(accountId, useKey, 1);
  PlayerSaveUtility::Flush(accountId);
  const std::string trimmed = util::Trim(lines);
  Answer(true, L("REDEEM_SUCCESS_TITLE", "Kod başarıyla kullanıldı!") + "\n" + trimmed);
  // The log takes one line: "+5 Mojo\n+2 Coin\n" becomes "+5 Mojo +2 Coin" once the breaks are
  // spaces and the end is trimmed.
  std::string joined = lines;
  for (char& c : joined)
    if (c == '\n') c = ' ';
  ViewEvent<RedeemLogged>::Raise(
      world(), {util::Format(L("VOUCHER_LOG_REDEEMED", "[Kod] {0} kullanıldı → {1}"), code, util::Trim(joined))});
}

// Tests neither expiry nor earlier use and writes no use key. A caller has to do all three, as
// ServerRedeemCode does.
std::string PlayerRedeemOnline::GrantRewards(const RedeemCodeDefinition& def) {
  const std::string upper = RedeemCodeDatabase::Normalize(def.code);
  // Held in a named local so that the context lasts until the return and spans all the grants
  // below.
  auto scope = ActivityLog::Context("redeem_code", upper, std::nullopt);
  ActivityLog::Event(this, "player.redeem", "Kod kullandı: " + upper, AuditSeverity::Notice,
                     fmt::format(R"({{"code":{}}})", ServerAuditLog::JsonString(upper)), GetAccountId());
  std::string text;
  auto* wallet = GetComponent<PlayerWalletOnline>();
  if (def.goldReward >= 1) {
    if (wallet) wallet->ServerAddGold(def.goldReward, TDW_CALLER);
    text += Line("MSG_GOLD_REWARD", "+{0} Altın ", N0(def.goldReward));
  }
  if (def.pearlReward >= 1) {
    if (wallet) wallet->ServerAddPearl(def.pearlReward, TDW_CALLER);
    text += Line("MSG_PEARL_REWARD", "+{0} İnci ", N0(def.pearlReward));
  }
  if (def.mojoReward >= 1) {
    if (wallet) wallet->ServerAddMojo(def.mojoReward, TDW_CALLER);
    text += Line("REDEEM_MOJO_REWARD", "+{0} Mojo", N0(def.mojoReward));
  }
  if (def.coinReward >= 1) {
    if (wallet) wallet->ServerAddCoin(def.coinReward, TDW_CALLER);
    text += Line("REDEEM_COIN_REWARD", "+{0} Coin", N0(def.coinReward));
  }
  if (def.crystalReward >= 1) {
    if (wallet) wallet->ServerAddCrystal(def.crystalReward, TDW_CALLER);
    text += Line("MSG_CRYSTAL_REWARD", "+{0} Kristal ", N0(def.crystalReward));
  }
  if (!util::IsNullOrWhiteSpace(def.premiumRewardId)) {
    const std::string id = util::Trim(def.premiumRewardId);
    const auto* premiums = PremiumDatabase::Instance();
    const PremiumDefinition* p = premiums ? premiums->Get(id) : nullptr;
    // A missing definition and one with less than a day both end in the warning and add no reward
    // line.
    if (p && p->days >= 1) {
      if (auto* premium = GetComponent<PlayerPremiumOnline>()) premium->AddPremiumDays(p->days);
      text += Line("REDEEM_PREMIUM_REWARD", "+{0} Gün Premium", std::to_string(p->days));
    } else {
      engine::Log::Warning("[Redeem] Premium tanımı bulunamadı: '{}'", id);
    }
  }
  const auto* ammos = AmmoDatabase::Instance();
  const auto* cannonTable = CannonDatabase::Instance();
  const auto* harpoonTable = HarpoonDatabase::Instance();
  const auto* sailTable = SailDatabase::Instance();
  const auto* itemTable = ItemDatabase::Instance();
  // The order of the tables decides: an id known as both ammo and item is granted as ammo only. An
  // unknown id is logged and skipped without stopping the remaining rewards.
  for (const auto& r : def.itemRewards) {
    if (util::IsNullOrWhiteSpace(r.itemId)) continue;
    const std::string id = util::Trim(r.itemId);
    if (ammos && ammos->GetAmmo(id)) {
      if (auto* c = GetComponent<PlayerAmmoInventoryOnline>()) c->ServerAddAmmo(id, r.amount, __func__, __FILE__);
    } else if (cannonTable && cannonTable->GetCannon(id)) {
      if (auto* c = GetComponent<PlayerCannonInventoryOnline>()) c->ServerAddCannonToDepot(id, r.amount, __func__, __FILE__);
    } else if (harpoonTable && harpoonTable->Get(id)) {
      if (auto* c = GetComponent<PlayerHarpoonOnline>()) c->ServerAddHarpoon(id, r.amount, __func__, __FILE__);
    } else if (sailTable && sailTable->GetSail(id)) {
      if (auto* c = GetComponent<PlayerShipInventoryOnline>()) c->ServerAddSail(id, r.amount, __func__, __FILE__);
    } else if (itemTable && itemTable->GetItem(id)) {
      if (auto* c = GetComponent<PlayerItemInventoryOnline>()) c->ServerAddItem(id, r.amount, __func__, __FILE__);
    } else {
      engine::Log::Warning("[Redeem] '{}' hiçbir database'de bulunamadı!", id);
      continue;
    }
    text += util::Format(L("REDEEM_ITEM_REWARD", "+{0}x {1}"), std::to_string(r.amount), RewardName(id)) + "\n";
  }
  return text;
}

// ---- client ----

void PlayerRedeemOnline::TargetRedeemResultBody(net::NetworkConnection*, bool success, std::string message) {
  // Only invite results carry this prefix. Dropping the "@" turns "@INVITE_OK_ENTERED" into the
  // key to translate. The invite window is told to refresh after a refused code too.
  if (message.starts_with("@INVITE_")) {
    message = PlayerInviteOnline::Message(std::string_view(message).substr(1), -1);
    ViewEvent<InviteWindowDirty>::Raise(world(), {});
  }
  ViewEvent<RedeemResultShown>::Raise(world(), {success, std::move(message)});
}

}  // namespace tdw
