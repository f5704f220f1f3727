#pragma once
// The guild window. A player without a guild searches, applies and founds one; a member runs
// the guild's tabs. Every control sends a command of the local player's guild component and
// redraws from what the server answers; the window decides nothing about guild data. The
// answers are kept while the window is closed, so opening shows them at once. It also puts
// guild mates' help calls into the chat's guild channel, and makes the help button beside the
// minimap.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"
#include "util/Json.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::ui {
class Button;
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class GuildSearchRowUI;
class IslandPageUI;
class PlayerGuildOnline;

class GuildPanelUI : public engine::Component {
 public:
  static constexpr const char* LayoutFile = "GuildUI/GuildWindow.json";
  static constexpr int32_t GuildCap = 30;
  static constexpr int DescriptionCharLimit = 200;
  static constexpr int DescriptionFontSize = 18;
  static constexpr int MaxLogLines = 50;

  engine::Handle<engine::GameObject> root;
  engine::Handle<ui::Button> closeButton;
  // Pages and tabs.
  engine::Handle<engine::GameObject> noGuildPage, hasGuildPage, generalPage, membersPage, islandsPage, taxesPage,
      alliancePage;
  engine::Handle<ui::Button> generalTabButton, membersTabButton, islandsTabButton, taxesTabButton, allianceTabButton;
  engine::Handle<IslandPageUI> islandPageUI;
  // No-guild page.
  engine::Handle<ui::InputField> searchInput, createNameInput, createTagInput;
  engine::Handle<ui::Button> searchButton, createButton;
  engine::Handle<engine::GameObject> searchResultContent;
  engine::Handle<ui::Text> noGuildStatusText;
  // General tab.
  engine::Handle<ui::Text> guildTitleText, guildDateText, guildMemberCountText, guildRoleText, guildBankGoldText,
      guildBankPearlText, descriptionText;
  engine::Handle<ui::InputField> changeTagInput, changeNameInput, descriptionInput;
  engine::Handle<ui::Button> changeTagButton, changeNameButton, leaveButton, editDescriptionButton,
      cancelDescriptionButton;
  engine::Handle<engine::GameObject> logContent;
  // Members tab.
  engine::Handle<engine::GameObject> memberContent, applicationContent;
  // Taxes tab.
  engine::Handle<ui::InputField> donateGoldInput, donatePearlInput, payMemberIdInput, payGoldInput, taxPercentInput;
  engine::Handle<ui::Button> donateButton, payButton, taxSetButton;
  engine::Handle<ui::Text> taxInfoText;
  // Alliance tab.
  engine::Handle<engine::GameObject> enemyContent, friendContent;
  engine::Handle<ui::InputField> relationTagInput, neutralTagInput;
  engine::Handle<ui::Button> enemyButton, friendButton, neutralAddButton;
  // Row templates (nodes of the layout file).
  std::optional<util::Json> searchRowPrefab, logRowPrefab, memberRowPrefab, applicationRowPrefab, allianceRowPrefab;

  // What arrived last.
  std::vector<GuildMemberSnapshot> members, applications;
  std::string description;
  std::vector<GuildLogSnapshot> logs;
  std::vector<GuildSearchResult> searchResults;
  int32_t pendingGuildId = 0;
  bool lastApplicationSuccess = false;
  std::vector<OwnedIslandInfo> ownedIslands;
  int refreshes = 0;
  int bankRefreshes = 0;

  // Makes the window (hidden) under the HUD canvas and hands it to the top bar; once per
  // scene.
  static void InstallClientScene(engine::World& world);
  static GuildPanelUI* Find(engine::World& world);
  // The guild help button beside the minimap, made once the minimap panel exists (the local
  // player's guild component asks for it when it starts).
  static void EnsureHelpButton(engine::World& world);

  // Shows the window, or hides it when shown; nothing without its root.
  void Toggle();
  void Show();
  void Hide();
  bool IsShown() const;
  // Redraws the page that the synchronised guild id selects.
  void Refresh(bool resetToFirstTab = false);
  void ShowTab(engine::GameObject* page);
  engine::GameObject* ActiveTab() const;

  // The local player's guild component: the one kept while it is still the local player's,
  // else the first the local player owns, else the only one in the scene.
  PlayerGuildOnline* FindLocalGuild();

  // Controls.
  void SearchGuild();
  void CreateGuild();
  void LeaveGuild();
  void ChangeTag();
  void ChangeName();
  void Donate();
  void PayMember();
  void SetTax();
  void SetRelation(bool isFriend);
  void RemoveRelation(const std::string& tag);
  void NeutralPressed();
  void KickMember(int32_t accountId);
  void RankPressed(const GuildMemberSnapshot& member);
  void DemoteMember(int32_t accountId);
  void AcceptApplication(int32_t applicantId);
  void RejectApplication(int32_t applicantId);

  // Receivers' redraws.
  void ShowSearchResults();
  void RedrawApplicationButtons();
  void DrawMemberList();
  void DrawLogs();
  void RefreshBankTexts();
  void DrawAlliance();
  void DrawDescription();
  int32_t LocalAccountId();

  std::vector<GuildSearchRowUI*> SearchRows() const;
  std::string statusText() const;
  // Delayed refreshes still to run, in seconds of the world's clock.
  const std::vector<double>& PendingRefreshes() const { return delayedRefreshes_; }

  // Shared list routines.
  static void DestroyMarkedRows(engine::GameObject* content);
  static void LayoutRowColumns(engine::GameObject* row, const std::vector<float>& widths);
  std::vector<float> memberColumnPixelWidths{80, 150, 40, 28, 34, 30, 60};
  std::vector<float> applicationColumnPixelWidths{120, 60, 80, 80};

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildTree(engine::World& world);
  void WireControls();
  void ScheduleRefresh(double seconds);
  void SetTyping(bool typing);
  void SetNoGuildStatus(const std::string& text);
  void ShowNotice(const std::string& text);
  void DrawGeneral(PlayerGuildOnline* guild);
  engine::GameObject* MakeRow(const std::optional<util::Json>& prefab, engine::GameObject* parent);

  engine::Handle<PlayerGuildOnline> localGuild_;
  std::vector<double> delayedRefreshes_;
  int32_t armedLeaderTransferId_ = 0;
  double armedLeaderTransferUntil_ = 0;
  int32_t descriptionGuildId_ = 0;
  bool typing_ = false;
  ViewSubscription memberList_, description_, logs_, search_, application_, islands_, refresh_, bank_, help_;
};

}  // namespace tdw
