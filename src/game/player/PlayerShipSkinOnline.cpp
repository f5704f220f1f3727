/*
 * Keeps a player's chosen skin, granted skins, favourites and feature lists on the ship, and draws
 * the chosen skin. The server reads them from the account's save once the profile knows the
 * account id; until skinsLoaded is set, grants and a selection wait in pending fields and are
 * replayed at the end of the load. Later server changes follow one path: check, change the
 * synchronised field, save, then show. On clients the change hooks redraw the ship and raise view
 * events for the owner's pages. ApplySkin is where both sides turn a skin id into pictures and
 * effects.
 */
#include "game/player/PlayerShipSkinOnline.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ServerGuard.h"
#include "game/common/ShortNotice.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipSpriteController.h"
#include "game/player/PlayerSaveUtility.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/ShipSkinBonusManager.h"
#include "game/player/ShipSkinEffects.h"
#include "game/player/SkinViewEvents.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

namespace {

using PSU = PlayerSaveUtility;

constexpr std::string_view kClass = "PlayerShipSkinOnline";
// Both notices look their text up under this key; the two fallbacks differ only in the leading
// ship sign.
constexpr const char* kNewSkinKey = "MSG_NEW_SKIN_WON";
constexpr const char* kNewSkinHostFallback =
    "🚢 Yeni gemi tasarımı kazandın! Gemiler > Tasarım Değiştir'den görebilirsin.";
constexpr const char* kNewSkinClientFallback =
    "Yeni gemi tasarımı kazandın! Gemiler > Tasarım Değiştir'den görebilirsin.";

// Calls fn for the text between separators, empty pieces included: "5,,7" gives "5", "" and "7",
// and an empty text gives one empty piece. Callers therefore have to reject empty pieces
// themselves, which PositiveId does for the id lists.
template <class Fn>
void ForEachPiece(std::string_view text, char sep, Fn&& fn) {
  size_t start = 0;
  while (true) {
    const size_t end = text.find(sep, start);
    fn(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

// Ids start at 1. Zero, negative numbers and text that does not parse come back as nullopt, so one
// bad piece is skipped without spoiling the rest of a list.
std::optional<int32_t> PositiveId(std::string_view piece) {
  auto v = util::ParseInt(util::Trim(piece));
  if (!v || *v <= 0) return std::nullopt;
  return v;
}

// A missing or unreadable file gives nullopt, while an existing empty file gives an empty string;
// the migration sets the second kind aside as well. The error_code overload reports a failed
// lookup without throwing.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Moves an older file aside once read; a failure leaves it where it is.
void SetAside(const std::filesystem::path& file) {
  std::error_code ec;
  std::filesystem::path moved = file;
  // Appends to the whole file name, so "specialskins_7.dat" becomes "specialskins_7.dat.migrated"
  // and the next migration no longer finds it under the old name.
  moved += ".migrated";
  std::filesystem::rename(file, moved, ec);
  if (ec)
    engine::Log::Warning("[PlayerShipSkinOnline] Eski tasarım dosyası taşınamadı: {} ({})", file.string(),
                         ec.message());
}

// The search resumes at the place of the erasure, so a match formed by the joined ends is removed
// too. `what` must not be empty: an empty match erases nothing and the loop would not end.
void RemoveAll(std::string& text, std::string_view what) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

}  // namespace

// --- rules ---

std::vector<int32_t> PlayerShipSkinOnline::ParseFavorites(std::string_view text) {
  // Keeps the first occurrence of an id and the order of the text: "7,x,7,0,12" gives 7 and 12.
  // Duplicates and bad pieces do not count towards MaxFavoriteSkins, because the limit is compared
  // with the ids already taken.
  std::vector<int32_t> ids;
  ForEachPiece(text, ',', [&](std::string_view piece) {
    if (ids.size() >= static_cast<size_t>(MaxFavoriteSkins)) return;
    auto id = PositiveId(piece);
    if (id && std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
  });
  return ids;
}

// The inverse of the two parsers: 7 and 12 give "7,12", and an empty list gives an empty text,
// which the load reads as nothing saved.
std::string PlayerShipSkinOnline::JoinIds(const std::vector<int32_t>& ids) {
  std::string out;
  for (int32_t id : ids) {
    if (!out.empty()) out += ',';
    out += util::ToText(id);
  }
  return out;
}

// Unlike the favourites, this list has no size limit and keeps repeated ids.
std::vector<int32_t> PlayerShipSkinOnline::ParseSpecialSkins(std::string_view text) {
  std::vector<int32_t> ids;
  ForEachPiece(text, ',', [&](std::string_view piece) {
    if (auto id = PositiveId(piece)) ids.push_back(*id);
  });
  return ids;
}

// --- life cycle ---

void PlayerShipSkinOnline::Awake() {
  movement_ = GetComponent<ShipMovement>();
  profile_ = GetComponent<PlayerShipProfileOnline>();
}

void PlayerShipSkinOnline::OnStartServer() {
  // The login loads as soon as the account id is known; this only catches a login path that
  // never called.
  Invoke(
      [this] {
        if (!skinsLoaded) ServerLoadSkinDelayed();
      },
      SafetyNetLoadSeconds);
}

void PlayerShipSkinOnline::OnStartClient() {
  // The client starts from the values it already holds: the feature map is built and the skin
  // drawn here without waiting for a change hook.
  ReparseFeatures();
  ApplySkin(selectedSkinId);
}

bool PlayerShipSkinOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

// Returns 0 while there is no profile or its id is not set yet; loading and saving both take 0 or
// less as "no account".
int PlayerShipSkinOnline::AccountId() const {
  auto* p = profile_ ? profile_.Get() : GetComponent<PlayerShipProfileOnline>();
  return p ? p->accountId.Value() : 0;
}

bool PlayerShipSkinOnline::OnOwningClient() const { return isClient() && isOwned(); }

// --- loading and saving ---

void PlayerShipSkinOnline::ServerLoadSkinNow() {
  if (!Server("ServerLoadSkinNow")) return;
  if (skinsLoaded) return;
  ServerLoadSkinDelayed();
}

// Safe to call repeatedly: once skinsLoaded is set it does nothing, so a late retry or the
// start-up timer cannot overwrite newer values with the saved ones.
void PlayerShipSkinOnline::ServerLoadSkinDelayed() {
  if (!isServer() || skinsLoaded) return;
  const int account = AccountId();
  if (account <= 0) {
    // One retry chain at a time, however many callers asked.
    if (retryInvoke_ == 0)
      retryInvoke_ = Invoke(
          [this] {
            retryInvoke_ = 0;
            ServerLoadSkinDelayed();
          },
          LoadRetrySeconds);
    return;
  }
  // A direct call can find the account id while a retry is still waiting; that retry is no longer
  // needed.
  if (retryInvoke_) {
    CancelInvoke(retryInvoke_);
    retryInvoke_ = 0;
  }
  // Held in a local until the migration below has had its say, so selectedSkinId changes once and
  // not twice. The current value is the default for an account without a saved selection.
  int32_t selected = PSU::LoadInt(account, SelectedSkinKey, selectedSkinId);
  // Parsing and writing back puts the saved text into the form Serialize produces, so what is
  // synchronised matches what later edits would write.
  designFeatures = ShipDesignFeatures::Serialize(ShipDesignFeatures::Parse(PSU::LoadString(account, DesignFeaturesKey, "")));
  designStash =
      ShipDesignFeatures::SerializeStash(ShipDesignFeatures::ParseStash(PSU::LoadString(account, DesignStashKey, "")));
  ReparseFeatures();
  favoriteSkins = JoinIds(ParseFavorites(PSU::LoadString(account, FavoriteSkinsKey, "")));
  std::string special = PSU::LoadString(account, SpecialSkinsKey, "");
  // Older storage is consulted only when the save holds no special skins. A selection found there
  // replaces the one just loaded.
  if (special.empty()) {
    std::optional<int32_t> migratedSelection;
    special = MigrateOldSkinFiles(account, migratedSelection);
    if (migratedSelection) selected = *migratedSelection;
  }
  selectedSkinId = selected;
  // With nothing saved and nothing migrated the list stays as it is; otherwise it is cleared
  // first, so the loaded ids replace it and are not added to it.
  if (!special.empty()) {
    unlockedSpecialSkins.Clear();
    for (int32_t id : ParseSpecialSkins(special)) unlockedSpecialSkins.Add(id);
  }
  // On a server without a client OnSkinChanged returns at once, so assigning selectedSkinId does
  // not set the pictures there; this call does.
  ApplySkin(selectedSkinId);
  if (auto* bonus = GetComponent<ShipSkinBonusManager>()) bonus->ServerApplySkinBonus(GetSelectedSkin());
  // Has to come before the replays below: ServerUnlockSpecialSkin and ServerSelectSkin put their
  // work back into the pending fields while this is false.
  skinsLoaded = true;
  engine::Log::Info("[PlayerShipSkinOnline] Tasarımlar yüklendi: accountId={} seçili={} özel={}", account,
                    selectedSkinId.Value(), unlockedSpecialSkins.size());
  if (!pendingSkinUnlocks.empty()) {
    // The list is moved out before the replay, so the loop does not run over a member that the
    // called methods may touch. The clear() gives the moved-from vector a definite empty state.
    const std::vector<int32_t> held = std::move(pendingSkinUnlocks);
    pendingSkinUnlocks.clear();
    for (int32_t id : held) ServerUnlockSpecialSkin(id);
  }
  ChampionsLeagueSkins::ServerCheckCollection(this);
  // The held selection comes after the held grants: a special skin passes OwnsDesign only once it
  // is in unlockedSpecialSkins, so choosing a skin granted in the same wait would otherwise be
  // refused. Zero means no selection is waiting.
  if (pendingSelectedSkin != 0) {
    const int32_t held = pendingSelectedSkin;
    pendingSelectedSkin = 0;
    ServerSelectSkin(held);
  }
}

std::string PlayerShipSkinOnline::MigrateOldSkinFiles(int accountId, std::optional<int32_t>& selected) {
  // Names come from the integer id alone, so nothing outside the data folder is reached.
  const std::filesystem::path folder = world().persistentDataPath();
  const std::string id = util::ToText(accountId);
  std::string special;
  const auto specialFile = folder / ("specialskins_" + id + ".dat");
  // An existing file is set aside even when it is blank, and a blank one leaves `special` empty,
  // so the preferences are still tried at the end.
  if (auto text = ReadWholeFile(specialFile)) {
    special = util::Trim(*text);
    SetAside(specialFile);
  }
  const auto selectedFile = folder / ("selectedskin_" + id + ".dat");
  if (auto text = ReadWholeFile(selectedFile)) {
    if (auto v = util::ParseInt(util::Trim(*text))) {
      // Written to the account's save before the old file is moved, so the number is not left
      // solely in the file set aside. `selected` stays empty when the text is no number, and the
      // caller then keeps its own selection.
      PSU::SaveInt(accountId, SelectedSkinKey, *v);
      selected = *v;
    }
    SetAside(selectedFile);
  }
  if (!special.empty()) return special;
  // The last source, used when the file gave no ids. It is read and left in place; an empty result
  // means there was nothing to migrate.
  return world().prefs().GetString(LegacyPrefsKeyPrefix + id, "");
}

// Writes the whole set of values, not just the changed one, and flushes once at the end. Run
// before the load, it would put this object's starting values over the account's, so its callers
// test skinsLoaded first.
void PlayerShipSkinOnline::ServerSaveSkins(int accountId) {
  if (!Server("ServerSaveSkins")) return;
  if (accountId <= 0) return;
  PSU::SaveInt(accountId, SelectedSkinKey, selectedSkinId);
  PSU::SaveString(accountId, SpecialSkinsKey, JoinIds(unlockedSpecialSkins.items()));
  PSU::SaveString(accountId, DesignFeaturesKey, designFeatures.Value());
  PSU::SaveString(accountId, DesignStashKey, designStash.Value());
  PSU::SaveString(accountId, FavoriteSkinsKey, favoriteSkins.Value());
  PSU::Flush(accountId);
}

// Tests the account id alone; the methods that call it have already returned if skinsLoaded was
// false.
void PlayerShipSkinOnline::ServerSaveIfLoaded() {
  if (const int account = AccountId(); account > 0) ServerSaveSkins(account);
}

void PlayerShipSkinOnline::ServerForceSaveNow() {
  if (!Server("ServerForceSaveNow")) return;
  const int account = AccountId();
  if (account > 0) {
    // Before the load nothing of the account is held here: saving would overwrite it.
    if (skinsLoaded) ServerSaveSkins(account);
    return;
  }
  engine::Log::Warning("[SkinForceSave] accountId <= 0, KAYDEDİLEMEDİ! gameObject={}", gameObject().name());
}

// --- grants, selection, favourites ---

void PlayerShipSkinOnline::ServerUnlockSpecialSkin(int32_t skinId) {
  if (!Server("ServerUnlockSpecialSkin")) return;
  // Before the load a grant is queued, with a repeated id queued once. Adding it to the list
  // directly would lose it when the load clears and refills that list.
  if (!skinsLoaded) {
    if (std::find(pendingSkinUnlocks.begin(), pendingSkinUnlocks.end(), skinId) == pendingSkinUnlocks.end())
      pendingSkinUnlocks.push_back(skinId);
    return;
  }
  // A skin already held ends here: no second entry, no save and no notice.
  if (HasSpecialSkin(skinId)) return;
  unlockedSpecialSkins.Add(skinId);
  ServerSaveIfLoaded();
  engine::Log::Info("[PlayerShipSkinOnline] Özel tasarım verildi: accountId={} skinId={}", AccountId(), skinId);
  // A ship with a client connection gets the notice through the target call. The other branch
  // serves a local player without such a connection, whose views are in this same process.
  if (connectionToClient()) {
    TargetOnSpecialSkinUnlocked(connectionToClient(), skinId);
  } else if (isLocalPlayer()) {
    ViewEvent<DesignPageRefresh>::Raise(world(), {});
    ViewEvent<ShortNotice>::Raise(world(), {ShipDesignFeatures::L(kNewSkinKey, kNewSkinHostFallback)});
  }
  if (ChampionsLeagueSkins::IsTeamSkin(skinId)) ChampionsLeagueSkins::ServerCheckCollection(this);
}

void PlayerShipSkinOnline::TargetOnSpecialSkinUnlockedBody(net::NetworkConnection*, int32_t /*skinId*/) { NotifySkinWon(); }

void PlayerShipSkinOnline::NotifySkinWon() {
  ViewEvent<DesignPageRefresh>::Raise(world(), {});
  std::string text = ShipDesignFeatures::L(kNewSkinKey, kNewSkinClientFallback);
  // The client fallback has no ship sign, but the text found under the key may have one. The trim
  // then takes away the space left behind it.
  RemoveAll(text, "🚢");
  ViewEvent<ShortNotice>::Raise(world(), {util::Trim(text)});
}

void PlayerShipSkinOnline::ServerSelectSkin(int32_t skinId) {
  if (!Server("ServerSelectSkin")) return;
  if (!skinsLoaded) {
    // One slot, so the latest choice made during the wait replaces an earlier one. Ownership is
    // checked at the replay, when the grants are known.
    pendingSelectedSkin = skinId;
    return;
  }
  // An id that is not in the catalogue or not owned leaves the present skin as it was.
  // CmdSelectSkinBody passes the client's number straight here, so this is the check it has to
  // pass.
  if (!GetSkin(skinId) || !OwnsDesign(skinId)) return;
  selectedSkinId = skinId;
  ServerSaveIfLoaded();
  ApplySkin(skinId);
  RpcApplySkinNow(skinId);
  ServerApplyBonus();
}

void PlayerShipSkinOnline::ServerApplyBonus() {
  if (auto* bonus = GetComponent<ShipSkinBonusManager>()) bonus->ServerApplySkinBonus(GetSelectedSkin());
}

void PlayerShipSkinOnline::CmdSelectSkinBody(int32_t skinId) { ServerSelectSkin(skinId); }

void PlayerShipSkinOnline::CmdToggleFavoriteSkinBody(int32_t skinId) { ServerToggleFavoriteSkin(skinId); }

void PlayerShipSkinOnline::ServerToggleFavoriteSkin(int32_t skinId) {
  if (!Server("CmdToggleFavoriteSkin")) return;
  if (!skinsLoaded || !GetSkin(skinId)) return;
  // The favourites live as comma-separated text, so a toggle parses, edits and joins them again. A
  // new favourite goes to the end.
  std::vector<int32_t> ids = ParseFavorites(favoriteSkins.Value());
  if (auto it = std::find(ids.begin(), ids.end(), skinId); it != ids.end()) {
    ids.erase(it);
  } else {
    // Ownership and the limit matter when adding; a favourite can be removed whether or not the
    // skin is still owned.
    if (!OwnsDesign(skinId) || ids.size() >= static_cast<size_t>(MaxFavoriteSkins)) return;
    ids.push_back(skinId);
  }
  favoriteSkins = JoinIds(ids);
  ServerSaveIfLoaded();
}

// --- queries ---

const ShipSkinDefinition* PlayerShipSkinOnline::GetSkin(int32_t skinId) const {
  for (const auto& s : skins)
    if (s && s->skinId == skinId) return s.get();
  return nullptr;
}

bool PlayerShipSkinOnline::HasSpecialSkin(int32_t skinId) const {
  const auto& ids = unlockedSpecialSkins.items();
  return std::find(ids.begin(), ids.end(), skinId) != ids.end();
}

// Special skins need a grant, the others an elite level: with requiredEliteLevel 5, level 4 is
// refused and level 5 accepted. A ship without a stats component passes the level test.
bool PlayerShipSkinOnline::OwnsDesign(int32_t skinId) const {
  const ShipSkinDefinition* def = GetSkin(skinId);
  if (!def) return false;
  if (def->skinCategory == ShipSkinCategory::Special) return HasSpecialSkin(skinId);
  auto* stats = GetComponent<PlayerStatsOnline>();
  return !stats || stats->eliteLevel.Value() >= def->requiredEliteLevel;
}

bool PlayerShipSkinOnline::IsFavoriteSkin(int32_t skinId) const {
  const auto ids = ParseFavorites(favoriteSkins.Value());
  return std::find(ids.begin(), ids.end(), skinId) != ids.end();
}

std::vector<const ShipSkinDefinition*> PlayerShipSkinOnline::GetFavoriteSkinDefs() const {
  std::vector<const ShipSkinDefinition*> defs;
  for (int32_t id : ParseFavorites(favoriteSkins.Value()))
    if (const auto* d = GetSkin(id)) defs.push_back(d);
  return defs;
}

// An entry in the map wins even when its list is empty; the built-in features are used just when
// the skin has no entry.
ShipDesignFeatures::FeatureList PlayerShipSkinOnline::GetFeatures(int32_t skinId) const {
  if (auto it = featureMap.find(skinId); it != featureMap.end()) return it->second;
  return ShipDesignFeatures::Native(GetSkin(skinId));
}

// The same rule for a caller that already has the definition, which spares the search through the
// catalogue.
ShipDesignFeatures::FeatureList PlayerShipSkinOnline::GetFeatures(const ShipSkinDefinition& def) const {
  if (auto it = featureMap.find(def.skinId); it != featureMap.end()) return it->second;
  return ShipDesignFeatures::Native(&def);
}

// --- the look ---

void PlayerShipSkinOnline::RefreshDamageState() {
  ++damageStateRefreshes;
  ApplySkin(selectedSkinId);
}

void PlayerShipSkinOnline::ApplySkin(int32_t skinId) {
  auto* controller = GetComponent<ShipSpriteController>();
  const ShipSkinDefinition* def = GetSkin(skinId);
  if (!movement_ || !controller || !def) return;
  // Nothing draws on the headless server: its ships never load a picture.
  if (!world().isBatchMode()) def->LoadSprites();
  // Stays false when there are no stats or maxHp is 0, which also keeps the division below from
  // running on zero.
  bool damaged = false;
  if (auto* stats = GetComponent<PlayerStatsOnline>(); stats && stats->maxHp.Value() > 0)
    damaged = static_cast<float>(stats->currentHp.Value()) / static_cast<float>(stats->maxHp.Value()) <= DamagedHpRatio;
  // A skin without a damaged picture for a direction keeps its normal one there, so a partly drawn
  // damaged set leaves no gap.
  auto pick = [damaged](const ShipSkinDefinition::Picture& normal, const ShipSkinDefinition::Picture& hurt) {
    return damaged && hurt.sprite ? hurt.sprite : normal.sprite;
  };
  controller->topright = pick(def->topRight, def->damagedTopRight);
  controller->topleft = pick(def->topLeft, def->damagedTopLeft);
  controller->bottomright = pick(def->bottomRight, def->damagedBottomRight);
  controller->bottomleft = pick(def->bottomLeft, def->damagedBottomLeft);
  controller->ForceRefresh(controller->bottomleft);
  if (auto* r = controller->shipSpriteRenderer.Get()) r->sprite = controller->bottomleft;

  const bool onClient = isClient();
  // The effects are told on or off at every apply, so changing to a skin without an effect
  // switches the earlier one off. Off a client the flag is false.
  if (auto* sparkle = GetComponentInChildren<ShipSkinSparkleEffect>(true))
    sparkle->SetActive(onClient && def->hasSparkleEffect, def->sparkleColor);
  ChampionTrailEffect::SetFor(gameObject(), onClient && skinId == ChampionsLeagueSkins::ChampionSkinId);
  ShipSkinGhostEffect::SetFor(gameObject(), onClient && def->hasGhostEffect, def);
}

// --- change hooks ---

void PlayerShipSkinOnline::ReparseFeatures() {
  // The map and the text it came from are set together; OnDesignFeaturesChanged compares that text
  // to see whether the map is out of date.
  featureMap = ShipDesignFeatures::Parse(designFeatures.Value());
  parsedFeatures = designFeatures.Value();
}

// Runs the look from the new value on clients, and tells the pages only on the owner's client.
// Another player's ship changes its pictures without refreshing anyone's page.
void PlayerShipSkinOnline::OnSkinChanged(const int32_t&, const int32_t& now) {
  if (!isClient()) return;
  ApplySkin(now);
  if (OnOwningClient()) ViewEvent<SelectedSkinChanged>::Raise(world(), {});
}

void PlayerShipSkinOnline::OnDesignFeaturesChanged(const std::string&, const std::string&) {
  // If the map was already built from this same text, for example by the load, the parse is
  // skipped. The owner's event is raised either way.
  if (designFeatures.Value() != parsedFeatures) ReparseFeatures();
  if (OnOwningClient()) ViewEvent<DesignFeaturesChanged>::Raise(world(), {});
}

void PlayerShipSkinOnline::OnFavoriteSkinsChanged(const std::string&, const std::string&) {
  if (OnOwningClient()) ViewEvent<FavoriteSkinsChanged>::Raise(world(), {});
}

}  // namespace tdw
