#pragma once
// The guild window. A player without a guild searches, applies and founds one; a member runs
// the guild's tabs. Every control sends a command of the local player's guild component and
// redraws from what the server answers; the window decides nothing about guild data. The
// answers are kept while the window is closed, so opening shows them at once. It also puts
// guild mates' help calls into the chat's guild channel, and makes the help button beside the
// minimap.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"
#include "game/common/ViewEvent.h"
#include "util/Json.h"
#include "game/panels/hud/TopBarPanel.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw::render {
class Sprite;
}

namespace tdw::ui {
class Button;
class InputField;
class Text;
}  // namespace tdw::ui

namespace tdw {

class GuildSearchRowUI;
class IslandPageUI;
class PlayerGuildOnline;

class GuildPanelUI : public engine::Component, public TopBarPanel {
 public:
  static constexpr const char* LayoutFile = "GuildUI/GuildWindow.json";
  static constexpr int32_t GuildCap = 30;
  static constexpr int DescriptionCharLimit = 200;
  static constexpr int DescriptionFontSize = 18;
  static constexpr size_t MaxLogLines = 50;
  static constexpr double RefreshDelay = 0.5;
  static constexpr double RelationRefreshDelay = 0.3;
  static constexpr double TransferConfirmSeconds = 4.0;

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
  engine::Handle<ui::Text> leaderOnlyText;  // in place of the tag and name changes for all but the leader
  // Members tab.
  engine::Handle<engine::GameObject> memberContent, applicationContent;
  std::shared_ptr<render::Sprite> onlineStatusIcon, offlineStatusIcon, promoteToOfficerIcon, demoteToMemberIcon;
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

  // Column tables of the member and application rows (pixels); the skin may overwrite them.
  std::vector<float> memberColumnPixelWidths{55, 115, 35, 55};
  std::vector<float> memberIconColumnWidths{20, 30, 30};
  std::vector<float> memberIconColumnHeights{20, 22, 22};
  std::vector<float> memberIconColumnGaps{10, 10};
  std::vector<float> applicationColumnPixelWidths{150, 55, 65, 65};

  // What arrived last.
  std::vector<GuildMemberSnapshot> members, applications;
  std::string description;  // the stored description of `descriptionGuildId`
  std::vector<GuildLogSnapshot> logs;
  std::vector<GuildSearchResult> searchResults;
  int32_t pendingGuildId = 0;
  std::vector<OwnedIslandInfo> ownedIslands;
  engine::Handle<engine::GameObject> logRowsParent;

  // Makes the window (hidden) under the HUD canvas and hands it to the top bar; once per
  // scene.
  static void InstallClientScene(engine::World& world);
  static GuildPanelUI* Find(engine::World& world);
  // The guild help button beside the minimap, made once the minimap panel exists (the local
  // player's guild component asks for it when it starts).
  static void EnsureHelpButton(engine::World& world);

  // Shows the window, or hides it when shown; nothing without its root.
  void Toggle() override;
  std::string_view PanelTypeName() const override { return "GuildPanelUI"; }
  void Show();
  void Hide();
  bool IsShown() const;
  bool IsSetUp() const { return setUp_; }
  // Redraws the page that the synchronised guild id selects.
  void Refresh(bool resetToFirstTab = false);
  // 0 general, 1 members, 2 islands, 3 taxes, 4 alliance.
  void ShowGuildTab(int index);
  int ActiveTabIndex() const;

  // The local player's guild component: the one kept while it is still the local player's,
  // else the first the local player owns, else the only one in the scene.
  PlayerGuildOnline* FindLocalGuild();
  int32_t LocalAccountId();
  static std::string RankName(int32_t rank);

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
  void RemoveRelation();
  void RemoveRelationTag(const std::string& tag);
  void OnEditDescriptionClicked();
  void CancelDescriptionEdit();
  bool EditingDescription() const { return editingDescription_; }
  // The rank button's action on a member as the row showed it.
  void RankAction(const GuildMemberSnapshot& member);

  // Receivers' redraws.
  void ShowSearchResults();
  void RefreshSearchRowButtons();
  void DrawMemberList();
  void ShowLogs();
  void RefreshBankTexts();
  void RefreshAlliance();
  void RefreshIslandsPage();
  void UpdateDescriptionControls();

  std::vector<GuildSearchRowUI*> SearchRows() const;
  std::string statusText() const;
  // Delayed refreshes still to run, in seconds of the world's real-time clock.
  const std::vector<double>& PendingRefreshes() const { return delayedRefreshes_; }
  int32_t ArmedLeaderTransferId() const { return armedLeaderTransferId_; }

  // List and row routines shared by every list of the window.
  static engine::GameObject* ResolveScrollContent(engine::GameObject* list);
  static void EnsureScrollContentLayout(engine::GameObject* content);
  static void EnsureTopLeftVerticalLayout(engine::GameObject* content, float minimumTopOffset);
  static void DestroyMarkedRows(engine::GameObject* content);
  static void EnsureRowHeight(engine::GameObject* row, float height);
  static void EnsureRowSpacing(engine::GameObject* row, float minimumSpacing);
  static void LayoutRowColumns(engine::GameObject* row, const std::vector<engine::GameObject*>& columns,
                               const std::vector<float>& widths, const std::vector<float>& heights,
                               const std::vector<float>& gaps);
  void ApplyMemberStatusIcon(engine::GameObject* row, bool isOnline);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildTree(engine::World& world);
  // The first activation's completion of the window: cloned controls, the log list's
  // scroll view, click bindings, field limits.
  void SetUp();
  void EnsureChangeNameControls();
  void EnsureDescriptionControls();
  void WireLogList();
  engine::GameObject* CloneControl(const char* sourceName, engine::GameObject* source, const char* name);
  void SetCloneTexts(engine::GameObject* clone, const char* key, const char* fallback);
  void RefreshHasGuildPage(PlayerGuildOnline* guild, bool resetToFirstTab);
  void RenderDescription();
  bool DescriptionEditAllowed();
  void ScheduleRefresh(double seconds);
  void SetTyping(bool typing);
  void SetNoGuildStatus(const std::string& text);
  void ShowNotice(const std::string& text);
  void FillAllianceList(engine::GameObject* list, const std::string& joinedTags, bool enemies, bool officer);
  void DrawMemberRows(engine::GameObject* content);
  void DrawApplicationRows(engine::GameObject* content);
  // A row of a template under the list, active; marked for the next redraw unless told.
  engine::GameObject* MakeRow(const std::optional<util::Json>& prefab, engine::GameObject* parent, bool marked = true);

  std::optional<util::Json> layout_;
  engine::Handle<PlayerGuildOnline> localGuild_;
  std::vector<double> delayedRefreshes_;
  int32_t armedLeaderTransferId_ = 0;
  double armedLeaderTransferUntil_ = 0;
  int32_t descriptionGuildId_ = 0;
  bool editingDescription_ = false;
  bool opening_ = false;
  bool setUp_ = false;
  bool typing_ = false;
  // The guild and rank the page was last drawn for.
  int32_t shownGuildId_ = 0, shownRank_ = 0;
  ViewSubscription guildChanged_, memberList_, description_, logs_, search_, application_, islands_, refresh_, bank_, help_;
};

}  // namespace tdw
