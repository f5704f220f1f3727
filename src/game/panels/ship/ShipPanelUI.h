#pragma once
// The ship management window of the local player: a general page (captain and ship), a
// design page, the depot page and the support page behind a row of tabs. The top bar's
// "ShipPanelButton" shows and hides it. It owns no game state: everything shown is read from
// the local ship's components, and every change is a server command of those components.
// The window is authored as plain scene objects (BuildShipPanel) and styled in code by
// ShipPanelSkin when it first starts.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/ViewEvent.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

namespace render {
class Sprite;
class Texture;
}  // namespace render
namespace ui {
class Button;
class Dropdown;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace ui

class BattleRankDatabase;
class PlayerRankingStatsOnline;
class PlayerShipProfileOnline;
class PlayerShipSkinOnline;
class PlayerStatsOnline;
class ShipSkinButtonUI;
struct ShipSkinDefinition;

class ShipPanelUI : public engine::Component, public TopBarPanel {
 public:
  // --- scene references (a reference that is not set is skipped) ---
  engine::Handle<engine::GameObject> root;  // the window
  engine::Handle<ui::Button> generalTabButton, depotTabButton, supportTabButton;
  engine::Handle<engine::GameObject> generalPage, depotPage, supportPage, designPage;
  engine::Handle<ui::Image> profileImage;
  engine::Handle<ui::Button> selectImageButton;
  engine::Handle<ui::InputField> usernameInput;
  engine::Handle<ui::Button> saveButton;
  engine::Handle<ui::Image> shipPreviewImage;
  engine::Handle<ui::Text> shipDesignNameText;
  engine::Handle<ui::Button> changeDesignButton, closeDesignPageButton;
  // Fixed design buttons: entry i selects design i + 1; their pictures, same numbering.
  std::vector<engine::Handle<ui::Button>> skinButtons;
  std::vector<engine::Handle<ui::Image>> skinButtonImages;
  // The design cards' container (a grid) and the card copied for each design.
  engine::Handle<ui::RectTransform> skinContent;
  engine::Handle<ShipSkinButtonUI> cardTemplate;
  engine::Handle<ui::Dropdown> skinCategoryDropdown;
  engine::Handle<ui::Image> eliteBarFill;
  engine::Handle<ui::Text> eliteBarText;
  engine::Handle<ui::Text> userIdText, registerDateText, premiumDateText, levelText, xpText, epText, battlePointText,
      fleetText;
  engine::Handle<ui::Button> closeButton, redeemCodeButton;
  engine::Handle<ui::Button> favoritesButton;

  static constexpr int32_t MaxImageSize = 512;
  static constexpr int32_t MaxFileSizeBytes = 10'485'760;
  static constexpr const char* ProfileImageKey = "ProfileImage_";
  static constexpr const char* ProfileImageDir = "ProfileImages";
  // Made at start: the ships tab, a copy of the general tab that opens the design page.
  engine::Handle<ui::Button> shipsTabButton;
  engine::Handle<ui::Text> shipsTabText;

  // --- showing ---
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "ShipPanelUI"; }
  void Show();
  void Hide();
  bool IsShown() const;
  void ShowGeneralPage();
  void ShowDepotPage();
  void ShowSupportPage();
  void ShowDesignPage();
  void HideDesignPage() { ShowGeneralPage(); }
  // The page shown (null while none is).
  engine::GameObject* ShownPage() const;

  // Redraws the general page's texts and the elite bar (also while hidden).
  void Refresh();
  void RefreshEliteBar(const PlayerStatsOnline& stats);
  void SetLevelInfo(int32_t level, int32_t currentXp, int32_t requiredXp);
  int refreshCount = 0;

  // --- actions (each a server command of the local ship) ---
  void SaveProfile();
  void SelectSkin(int32_t designId);
  void SelectSkinPublic(int32_t designId) { SelectSkin(designId); }
  void ShowSelectedDesign(const ShipSkinDefinition* def);
  void OpenRedeemPanel();

  // --- design page ---
  void BuildSkinButtons();
  // Rebuilds the cards while the window and the design page show.
  void RefreshDesignPage();
  void MarkCardsInUse(int32_t designId);
  int GridColumnCount() const;
  int buildCount = 0;

  // --- profile photo (kept on the device, one file per account) ---
  void SelectProfileImage();
  // The choice itself: on phones only the notice, else the path dialog.
  void PickImageRoutine();
  void LoadSavedProfileImage();
  // Shows the picture and stores the bytes as the account's photo (".png" or ".jpg").
  void ApplyAndSaveProfileImage(std::shared_ptr<render::Texture> texture, const std::string& bytes,
                                const std::string& extension);
  // The bytes of the photo kept in the preferences store by older versions, moved to a file
  // of the folder; empty when there is none or it is not Base64.
  std::string MigrateProfileImageFromPrefs(int32_t accountId, const std::filesystem::path& folder);
  // The desktop choice: reads the typed path and stores the photo; "" does nothing.
  void ChoosePhotoFromPath(const std::string& path);
  void ShowPathInputDialog(std::function<void(const std::string&)> receiver);
  void SetProfileTexture(std::shared_ptr<render::Texture> texture);
  void ClearProfileTexture();
  void ShowImageError(const std::string& message);
  int32_t GetLocalAccountId() const;
  std::filesystem::path PhotoFolder() const;
  const std::shared_ptr<render::Texture>& profileTexture() const { return profileTex_; }
  int32_t loadedProfileAccountId() const { return loadedProfileAccountId_; }
  bool pickingImage() const { return pickingImage_; }
  int photoLoads = 0;
  // Phones have no photo choice (the button answers with a notice); set by the platform.
  bool phoneBuild = false;

  // The battle-point row toward the next battle rank (over the top rank's requirement at the top).
  static std::string BattlePointRow(const PlayerRankingStatsOnline* ranking, const BattleRankDatabase* ranks);

  // The picture itself when neither side exceeds `max`, else a new one within it (sides at
  // least 1), reached by halving steps; `steps` receives the size after each step.
  struct PhotoSize {
    int width = 0, height = 0;
    bool operator==(const PhotoSize&) const = default;
  };
  static std::shared_ptr<render::Texture> FitToMaxSize(std::shared_ptr<render::Texture> source, int32_t max,
                                                       std::vector<PhotoSize>* steps = nullptr);
  static PhotoSize FitTarget(int width, int height, int32_t max);
  // Pictures declaring a larger side are refused before they are decoded.
  static constexpr int MaxDecodedSide = 4096;

  // The local player's profile, cached in localProfile once found (null while there is none).
  PlayerShipProfileOnline* FindLocalProfile() const;
  mutable engine::Handle<PlayerShipProfileOnline> localProfile;
  PlayerShipSkinOnline* LocalSkins() const;

  // Whole number grouped in threes with "." (1234567 -> "1.234.567").
  static std::string FormatNumber(int64_t value);
  static std::string L(std::string_view key, std::string_view fallback);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void SetupShipsTab();
  void HideAllPages();
  void RefreshSkinButtonImages();
  std::string XpRow(int32_t xp, int32_t required) const;
  ViewSubscription details_, level_, designWon_, selected_;
  uint64_t languageSub_ = 0;
  std::shared_ptr<render::Texture> profileTex_;
  std::shared_ptr<render::Sprite> profileSprite_, defaultProfileSprite_;
  int32_t loadedProfileAccountId_ = -1;
  bool pickingImage_ = false;
  bool nameFocused_ = false;
  bool designRebuildPending_ = false;
  std::vector<int32_t> designsAwaited_;  // won designs the synchronised list does not hold yet
  bool opening_ = false;
  bool started_ = false;
};

// Builds the ship window under its own canvas of the client's game scene (hidden until
// opened): the frame "Panel", the tabs, the four pages with the depot and support pages'
// components and the amount popup. Returns the existing one when the scene has it.
ShipPanelUI* BuildShipPanel(engine::World& world);
// Hands the window to the top bar's "ShipPanelButton" (the top bar is built first).
void LinkShipPanel(engine::World& world, ShipPanelUI* panel);

}  // namespace tdw
