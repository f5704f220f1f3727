// The guild bank: donations, payments to members, spending on the guild's works and the tax
// rate; and the guild's name, tag, description, relations and search.
#include <algorithm>

#include "game/common/GameEvent.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/Saturating.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildStoreEvents.h"
#include "game/guild/GuildStoreText.h"
#include "game/guild/GuildTextEvents.h"
#include "util/NumberFormat.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

namespace {
using GuildStoreText::Fill;
using GuildStoreText::Lower;

// Null, meaning the account is not in the guild's list, counts as no permission, so callers can
// pass GetMember's result unchecked.
bool OfficerOrLeader(const GuildMemberData* m) {
  return m && (m->rank == GuildRank::Officer || m->rank == GuildRank::Leader);
}
std::string ActorName(const GuildMemberData* m) { return m && !m->playerName.empty() ? m->playerName : "?"; }
std::string N0(int64_t v) { return util::ToText(v, "N0", LocalizationManager::CurrentNumberCulture()); }
// The comparison is exact, so callers pass a tag already put through CleanRelationTag. A tag that
// is not listed changes nothing.
void RemoveFirst(std::vector<std::string>& list, const std::string& tag) {
  if (auto it = std::find(list.begin(), list.end(), tag); it != list.end()) list.erase(it);
}
}  // namespace

// ---- bank ----

bool GuildManagerOnline::ServerDonate(int accountId, int64_t gold, int64_t pearl, std::string& error) {
  // Cleared first in each operation here, so a text left from an earlier call is never mistaken
  // for this one's. When the Server check fails, the result is false with an empty error.
  error.clear();
  if (!Server("ServerDonate")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  // The comma operator sets the message and then returns false; the refusals below use the same
  // form.
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  const std::string actor = ActorName(g->GetMember(accountId));
  // Each amount is handled by itself, and zero or less is ignored rather than refused: 500 gold
  // with 0 pearls writes one log line and still succeeds.
  if (gold > 0) {
    // The balance stops at the type's limit instead of overflowing.
    g->bankGold = AddSaturating<int64_t>(g->bankGold, gold);
    AddLog(g, actor, Fill(L("GUILD_LOG_GOLD", "+{0} Altın"), N0(gold)));
  }
  if (pearl > 0) {
    g->bankPearl = AddSaturating<int64_t>(g->bankPearl, pearl);
    AddLog(g, actor, Fill(L("GUILD_LOG_PEARL", "+{0} İnci"), N0(pearl)));
  }
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerPayMember(int officerAccountId, int targetAccountId, int64_t gold, std::string& error) {
  error.clear();
  if (!Server("ServerPayMember")) return false;
  GuildData* g = ServerGetPlayerGuild(officerAccountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  const GuildMemberData* payer = g->GetMember(officerAccountId);
  if (!OfficerOrLeader(payer)) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  // Membership is looked up in the payer's own guild, so an account from another guild is refused.
  if (!g->HasMember(targetAccountId))
    return error = L("GUILD_ERROR_TARGET_NOT_MEMBER", "Hedef filo üyesi değil."), false;
  if (g->bankGold < gold) return error = L("GUILD_ERROR_INSUFFICIENT_BANK", "Banka yetersiz."), false;
  g->bankGold -= gold;
  AddLog(g, ActorName(payer),
         Fill(L("GUILD_LOG_MEMBER_PAYMENT", "Üyeye ödeme: {0} Altın (ID:{1})"), N0(gold), targetAccountId));
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerSpendGuildBank(int guildId, int64_t gold, int64_t pearl, std::string_view actionText,
                                              std::string& error) {
  error.clear();
  if (!Server("ServerSpendGuildBank")) return false;
  GuildData* g = guildId > 0 ? ServerGetGuildById(guildId) : nullptr;
  if (!g) return error = L("GUILD_NOT_FOUND", "Filo bulunamadı."), false;
  // A negative amount becomes 0; otherwise subtracting it would add to the bank.
  gold = std::max<int64_t>(0, gold);
  pearl = std::max<int64_t>(0, pearl);
  // Both balances are checked before either is changed. With 100 gold and 5 pearls in the bank, a
  // request for 80 gold and 10 pearls is refused and the gold stays at 100.
  if (g->bankGold < gold) return error = L("GUILD_BANK_INSUFFICIENT_GOLD", "Filo bankasında yeterli altın yok."), false;
  if (g->bankPearl < pearl)
    return error = L("GUILD_BANK_INSUFFICIENT_PEARL", "Filo bankasında yeterli inci yok."), false;
  g->bankGold -= gold;
  g->bankPearl -= pearl;
  // A blank text means the spending leaves no line in the guild log.
  if (!util::IsNullOrWhiteSpace(actionText)) AddLog(g, L("GUILD_BANK_NAME", "Filo Bankası"), actionText);
  ServerSaveGuild(g);
  // Raised after the save and with the clamped amounts, so listeners see what was really taken.
  GameEvent<GuildBankSpent>::Raise(world(), {g->guildId, gold, pearl});
  return true;
}

bool GuildManagerOnline::ServerSetTax(int accountId, int percent, std::string& error) {
  error.clear();
  if (!Server("ServerSetTax")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  if (!OfficerOrLeader(g->GetMember(accountId))) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  // Out-of-range rates are pulled into 1 to 15 rather than refused: 20 becomes 15, 0 and -4 become
  // 1, and 7 stays 7.
  percent = std::min(percent, 15);
  if (percent < 2) percent = 1;
  g->taxPercent = percent;
  ServerSaveGuild(g);
  return true;
}

// ---- name and tag ----

bool GuildManagerOnline::ServerChangeName(int accountId, std::string_view newName, std::string& error) {
  error.clear();
  if (!Server("ServerChangeName")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  const GuildMemberData* caller = g->GetMember(accountId);
  if (!caller || caller->rank != GuildRank::Leader)
    return error = L("GUILD_ONLY_LEADER_CAN_CHANGE", "Sadece lider değiştirebilir."), false;
  // The length, equality and uniqueness checks all use the cleaned name, which is also the one
  // stored.
  const std::string name = CleanGuildName(newName);
  if (util::Utf16Length(name) < 3) return error = L("GUILD_NAME_MIN_LENGTH", "Filo adı en az 3 karakter."), false;
  // An unchanged name succeeds without a log line or a save.
  if (name == g->guildName) return true;
  // Names are compared in lower case, and the guild itself is skipped in the loop, so it may
  // change just the case of its own name, from "Kara" to "KARA", while no other guild can take
  // either form.
  const std::string low = Lower(name);
  for (const auto& other : guilds)
    if (other.get() != g && Lower(other->guildName) == low)
      return error = L("GUILD_NAME_TAKEN", "Bu filo adı kullanımda."), false;
  // Copied before the overwrite, because the log line shows both names.
  const std::string old = g->guildName;
  g->guildName = name;
  AddLog(g, ActorName(caller), Fill(L("GUILD_LOG_NAME_CHANGED", "Filo adı değişti: {0} → {1}"), old, name));
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerChangeTag(int accountId, std::string_view newTag, std::string& error) {
  error.clear();
  if (!Server("ServerChangeTag")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  const GuildMemberData* caller = g->GetMember(accountId);
  if (!caller || caller->rank != GuildRank::Leader)
    return error = L("GUILD_ONLY_LEADER_CAN_CHANGE", "Sadece lider değiştirebilir."), false;
  const std::string tag = CleanGuildTag(newTag);
  if (util::Utf16Length(tag) < 2) return error = L("GUILD_ERROR_TAG_TOO_SHORT", "Tag en az 2 karakter."), false;
  // Same rule as for names: case does not make a tag different, and the guild's own tag does not
  // block it.
  const std::string low = Lower(tag);
  for (const auto& other : guilds)
    if (other.get() != g && Lower(other->guildTag) == low) return error = L("GUILD_TAG_TAKEN", "Bu tag kullanımda."), false;
  g->guildTag = tag;
  ServerSaveGuild(g);
  return true;
}

// ---- description ----

std::string GuildManagerOnline::CleanGuildDescription(std::string_view v) {
  // Blank input is valid and gives an empty description, which is how one is removed.
  if (util::IsNullOrWhiteSpace(v)) return {};
  // The pairs must go first. If single "\r" were replaced before them, "a\r\nb" would turn into
  // "a\n\nb" and use up an extra line.
  std::string text = util::ReplaceAll(util::ReplaceAll(v, "\r\n", "\n"), "\r", "\n");
  std::string kept;
  kept.reserve(text.size());
  int line = 1;
  const std::u32string cps = util::DecodeUtf8(text);
  for (size_t i = 0; i < cps.size(); ++i) {
    const char32_t c = cps[i];
    if (c == U'\n') {
      // A break past the line limit is dropped, not the text after it: were the limit 3,
      // "a\nb\nc\nd" would become "a\nb\ncd".
      if (line <= MaxDescriptionLines - 1) {
        kept += '\n';
        ++line;
      }
      continue;
    }
    // The gate gets the whole text and an index rather than one character, which is why the text
    // is decoded to code points first.
    if (PlayerTextGate::IsHiddenAt(cps, i)) continue;
    util::AppendUtf8(kept, c);
  }
  // Trimmed before measuring, so blanks at the ends do not count towards the length limit. The cut
  // can leave a new blank at the end, hence the second trim.
  kept = util::Trim(kept);
  if (util::Utf16Length(kept) > static_cast<size_t>(MaxDescriptionLength))
    kept = util::TrimEnd(util::TruncateUtf16(kept, MaxDescriptionLength));
  return kept;
}

// Puts a description on one line, and DecodeDescriptionLine reverses it. The round trip holds only
// for text without DescNewlineSep in it, since decoding turns each one into a line break.
std::string GuildManagerOnline::EncodeDescriptionLine(std::string_view d) {
  return util::ReplaceAll(d, "\n", std::string(1, DescNewlineSep));
}

std::string GuildManagerOnline::DecodeDescriptionLine(std::string_view d) {
  return util::ReplaceAll(d, std::string(1, DescNewlineSep), "\n");
}

bool GuildManagerOnline::ServerChangeDescription(int accountId, std::string_view newDescription, std::string& error) {
  error.clear();
  if (!Server("ServerChangeDescription")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  const GuildMemberData* caller = g->GetMember(accountId);
  if (!OfficerOrLeader(caller))
    return error = L("GUILD_ONLY_OFFICER_CAN_CHANGE_DESC", "Sadece lider ve yardımcılar değiştirebilir."), false;
  const std::string text = CleanGuildDescription(newDescription);
  // Compared after cleaning, so input that differs only in what the cleaning removes counts as
  // unchanged: no filter, log line or save.
  if (text == g->description) return true;
  // The chat's word filter answers when it runs; with no listener every text passes.
  bool banned = false;
  std::string matched;
  // The event carries pointers to these locals, so a listener has to answer before Raise returns
  // and must not keep them. The text is stored only after the answer.
  GameEvent<GuildDescriptionCheckAsked>::Raise(world(), {text, &banned, &matched});
  if (banned) return error = L("GUILD_DESC_BANNED_WORD", "Açıklamada uygunsuz kelime var."), false;
  g->description = text;
  AddLog(g, ActorName(caller), L("GUILD_LOG_DESC_CHANGED", "Filo açıklaması güncellendi"));
  ServerSaveGuild(g);
  return true;
}

// ---- relations ----

std::string GuildManagerOnline::CleanRelationTag(std::string_view v) {
  // Upper case makes tags comparable however they were typed: " abc " and "ABC" both give "ABC".
  // Setting and removing a relation must both go through here, or the exact match in RemoveFirst
  // would miss.
  return GuildStoreText::Upper(util::Trim(GuildStoreText::DropControls(v, ",")));
}

bool GuildManagerOnline::ServerSetRelation(int accountId, std::string_view targetTag, bool isFriend,
                                           std::string& error) {
  error.clear();
  if (!Server("ServerSetRelation")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  if (!OfficerOrLeader(g->GetMember(accountId))) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  const std::string tag = CleanRelationTag(targetTag);
  if (tag.empty()) return error = L("GUILD_TAG_EMPTY_SHORT", "Tag boş."), false;
  // Taken off both lists before it is added to one, so a tag is never friend and enemy at once and
  // is not listed twice. Turning a friend into an enemy needs no separate removal, and setting the
  // same relation again just moves the tag to the end.
  RemoveFirst(g->friendTags, tag);
  RemoveFirst(g->enemyTags, tag);
  (isFriend ? g->friendTags : g->enemyTags).push_back(tag);
  ServerSaveGuild(g);
  return true;
}

bool GuildManagerOnline::ServerRemoveRelation(int accountId, std::string_view targetTag, std::string& error) {
  error.clear();
  if (!Server("ServerRemoveRelation")) return false;
  GuildData* g = ServerGetPlayerGuild(accountId);
  if (!g) return error = L("GUILD_ERROR_NO_GUILD", "Filo yok."), false;
  if (!OfficerOrLeader(g->GetMember(accountId))) return error = L("GUILD_ERROR_NO_PERMISSION", "Yetki yok."), false;
  const std::string tag = CleanRelationTag(targetTag);
  // Removing a tag that is on neither list still succeeds.
  RemoveFirst(g->friendTags, tag);
  RemoveFirst(g->enemyTags, tag);
  ServerSaveGuild(g);
  return true;
}

// ---- search ----

std::vector<GuildData*> GuildManagerOnline::ServerSearchGuilds(std::string_view keyword) const {
  std::vector<GuildData*> out;
  if (!Server("ServerSearchGuilds")) return out;
  // An empty or blank keyword matches every guild. Otherwise it may occur anywhere in the name or
  // the tag, in either case.
  const std::string key = Lower(util::Trim(keyword));
  for (const auto& g : guilds)
    if (key.empty() || Lower(g->guildName).find(key) != std::string::npos ||
        Lower(g->guildTag).find(key) != std::string::npos)
      out.push_back(g.get());
  return out;
}

std::vector<GuildSearchResult> GuildManagerOnline::ServerSearchGuildsSimple(std::string_view keyword) const {
  std::vector<GuildSearchResult> out;
  if (!Server("ServerSearchGuildsSimple")) return out;
  // Uses the full search, so matching and order are the same. The count covers members only, not
  // pending applications.
  for (const GuildData* g : ServerSearchGuilds(keyword))
    out.push_back({g->guildId, g->guildName, g->guildTag, static_cast<int32_t>(g->members.size())});
  return out;
}

}  // namespace tdw
