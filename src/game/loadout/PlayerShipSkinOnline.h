#pragma once
// The ship skins of a player: the selected skin, the owned special skins, the design
// features and stash texts and the favourite skins. The server loads them under the
// player's account once the profile has its account id, holds back grants and selections
// that arrive before that, and saves every change; every client puts the selected skin's
// sprites and effects on the ship.
//
// All fields reach every observer: the selected skin must, and the three texts are short
// enough that sending them to the owner alone would buy nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Handle.h"
#include "game/common/SavedComponent.h"
#include "game/common/SharedList.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/ShipDesignFeatures.h"
#include "game/player/LoginLoadedComponent.h"
#include "net/NetworkBehaviour.h"

namespace tdw {

class ShipMovement;
class PlayerShipProfileOnline;

// How a ship wears its skin: the skin's view on the ship implements it and is told each time
// the skin component applies the look (server and clients), with the skin, whether the
// damaged sprites show and whether a client runs (the effects decorate clients only).
class ShipSkinLook {
 public:
  virtual ~ShipSkinLook() = default;
  virtual void ShowSkin(int32_t skinId, const ShipSkinDefinition& def, bool damaged, bool onClient) = 0;
};

class PlayerShipSkinOnline : public net::NetworkBehaviour, public SavedComponent, public LoginLoadedComponent {
  TDW_NETWORK_BEHAVIOUR(PlayerShipSkinOnline);

 public:
  using SkinPtr = std::shared_ptr<const ShipSkinDefinition>;

  static constexpr int MaxFavoriteSkins = 30;
  static constexpr int DefaultSkinId = 1;
  static constexpr const char* SelectedSkinKey = "SelectedSkin";
  static constexpr const char* SpecialSkinsKey = "SpecialSkins";
  static constexpr const char* DesignFeaturesKey = "DesignFeatures";
  static constexpr const char* DesignStashKey = "DesignStash";
  static constexpr const char* FavoriteSkinsKey = "FavoriteSkins";
  static constexpr const char* EliteDamageGrantKey = "DesignGrant_EliteDamage1";
  static constexpr const char* EliteDesignMigrateKey = "DesignMigrate_EliteCannon1";
  static constexpr const char* LegacyPrefsKeyPrefix = "SpecialSkins_Account_";
  static constexpr double SafetyNetLoadSeconds = 3.0;
  static constexpr double LoadRetrySeconds = 0.5;
  // At most this share of the maximum hit points left shows the damaged sprites.
  static constexpr float DamagedHpRatio = 0.4f;

  // The catalogue (the player template shares the skin table's list).
  SharedList<SkinPtr> skins;

  // Synchronised, in this order.
  SyncVar<int32_t> selectedSkinId{this, DefaultSkinId, &PlayerShipSkinOnline::OnSkinChanged};
  SyncVar<std::string> designFeatures{this, "", &PlayerShipSkinOnline::OnDesignFeaturesChanged};
  SyncVar<std::string> designStash{this, "", &PlayerShipSkinOnline::OnDesignFeaturesChanged};
  SyncVar<std::string> favoriteSkins{this, "", &PlayerShipSkinOnline::OnFavoriteSkinsChanged};
  SyncList<int32_t> unlockedSpecialSkins{this};

  // designFeatures parsed (server and clients), and the text it was parsed from.
  ShipDesignFeatures::FeatureMap featureMap;
  std::string parsedFeatures;
  // Time of the last accepted design edit.
  double lastDesignMoveTime = -999;
  // Client: the last design result key received.
  std::string lastDesignResultKey;

  // Server: the account's data has been loaded; grants and a selection held back until then.
  bool skinsLoaded = false;
  std::vector<int32_t> pendingSkinUnlocks;
  int32_t pendingSelectedSkin = 0;

  // --- server operations ---
  // Grants a special skin. Accepts any id (callers that must know ask HasSpecialSkin); held
  // back until the account's data is loaded; an owned one changes nothing.
  void ServerUnlockSpecialSkin(int32_t skinId);
  void ServerSelectSkin(int32_t skinId);
  void ServerLoadSkinNow();
  LoginLoadStep LoginStep() const override { return LoginLoadStep::Profile; }
  void ServerLoadForLogin(int) override { ServerLoadSkinNow(); }
  void ServerForceSaveNow();
  void ServerSaveSkins(int accountId);
  // The toggle of CmdToggleFavoriteSkin.
  void ServerToggleFavoriteSkin(int32_t skinId);

  TDW_COMMAND(CmdSelectSkin)(int32_t skinId);
  TDW_COMMAND(CmdToggleFavoriteSkin)(int32_t skinId);

  // --- design editing (in safe havens, for pearls) ---
  static constexpr double DesignMoveIntervalSeconds = 0.25;
  static constexpr int RemoveCostPearl = ShipDesignFeatures::RemoveCostPearl;
  static constexpr int InstallCostPearl = ShipDesignFeatures::InstallCostPearl;
  TDW_COMMAND(CmdRemoveDesignFeature)(int32_t skinId, int32_t kind);
  TDW_COMMAND(CmdInstallDesignFeature)(int32_t stashIndex, int32_t kind, float value, int32_t skinId);
  TDW_TARGET_RPC(TargetDesignMoveResult)(net::NetworkConnection* target, std::string key, bool success);
  // Null when an edit of the skin is allowed now, else the refusal's result key.
  const char* ServerCheckDesignEdit(int32_t skinId);
  // Takes the first feature of the kind off the skin into the stash; a result key.
  std::string ServerRemoveDesignFeature(int32_t skinId, int32_t kind);
  // Puts the stash entry at the index, which must be the named feature, onto the skin.
  std::string ServerInstallDesignFeature(int32_t stashIndex, int32_t kind, float value, int32_t skinId);
  void ServerCommitDesign(int32_t skinId, ShipDesignFeatures::FeatureList features,
                          const ShipDesignFeatures::FeatureList& stash);
  // The one-time updates of old accounts' edited elite skins (run by the load).
  void ServerGrantEliteDamageFeaturesOnce(int accountId);
  void ServerMigrateEliteDesignsOnce(int accountId);
  // The definition when the id is one of the elite skins 1..15 the updates treat, else null.
  const ShipSkinDefinition* IsMigratedElite(int32_t skinId) const;
  // What elite skin number E used to carry of the kind.
  static float OldEliteValue(int eliteNumber, ShipDesignFeatures::Type kind);

  TDW_CLIENT_RPC(RpcApplySkinNow)(int32_t skinId) { ApplySkin(skinId); }
  TDW_TARGET_RPC(TargetOnSpecialSkinUnlocked)(net::NetworkConnection* target, int32_t skinId);

  // --- queries (server and clients) ---
  const ShipSkinDefinition* GetSkin(int32_t skinId) const;
  const ShipSkinDefinition* GetSkinById(int32_t skinId) const { return GetSkin(skinId); }
  const ShipSkinDefinition* GetSelectedSkin() const { return GetSkin(selectedSkinId); }
  bool HasSpecialSkin(int32_t skinId) const;
  bool OwnsDesign(int32_t skinId) const;
  bool IsFavoriteSkin(int32_t skinId) const;
  std::vector<const ShipSkinDefinition*> GetFavoriteSkinDefs() const;
  // The player's edited list of the skin, or its built-in features when never edited.
  ShipDesignFeatures::FeatureList GetFeatures(int32_t skinId) const;
  ShipDesignFeatures::FeatureList GetFeatures(const ShipSkinDefinition& def) const;
  ShipDesignFeatures::FeatureList GetStash() const { return ShipDesignFeatures::ParseStash(designStash.Value()); }
  // Re-applies the selected skin's look (after the hit points changed).
  void RefreshDamageState();
  // Calls of RefreshDamageState so far (the hit-point hook and the login restore are
  // checked against it).
  int damageStateRefreshes = 0;

  // Puts the skin's sprites and effects on the ship (server and clients).
  void ApplySkin(int32_t skinId);

  // --- rules without state ---
  // Ids of a favourites text: trimmed integers above 0, first occurrences, at most 30.
  static std::vector<int32_t> ParseFavorites(std::string_view text);
  static std::string JoinIds(const std::vector<int32_t>& ids);
  // Ids of a special-skins text: every trimmed integer above 0 between commas, in order.
  static std::vector<int32_t> ParseSpecialSkins(std::string_view text);
  // Reads the older per-account skin files of the application data folder, renames them
  // with ".migrated" and returns the special-skins text (or the preferences-store text);
  // a selected skin found there is stored and returned through `selected`.
  std::string MigrateOldSkinFiles(int accountId, std::optional<int32_t>& selected);

  // Saved on disconnect, on takeover, when the offline ship leaves and before the restart.
  static constexpr SaveSlots SaveOrders{.disconnect = 30, .takeover = 30, .offlineRelease = 30, .restart = 70};
  int SaveOrder(SaveReason reason) const override { return SaveOrders.For(reason); }
  void ServerFlush(SaveReason) override { ServerForceSaveNow(); }

 protected:
  void Awake() override;
  void OnStartServer() override;
  void OnStartClient() override;

 private:
  bool Server(std::string_view op) const;
  int AccountId() const;
  void ServerLoadSkinDelayed();
  void ServerSaveIfLoaded();
  void ServerApplyBonus();
  void EnsureFeaturesParsed();
  void AnswerDesignMove(const std::string& key, std::string_view success);
  void ReparseFeatures();
  void NotifySkinWon(int32_t skinId);
  bool OnOwningClient() const;
  void OnSkinChanged(const int32_t& before, const int32_t& now);
  void OnDesignFeaturesChanged(const std::string& before, const std::string& now);
  void OnFavoriteSkinsChanged(const std::string& before, const std::string& now);

  engine::Handle<ShipMovement> movement_;
  engine::Handle<PlayerShipProfileOnline> profile_;
  uint64_t retryInvoke_ = 0;
};

}  // namespace tdw
