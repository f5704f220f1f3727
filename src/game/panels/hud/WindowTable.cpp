#include "game/panels/hud/WindowTable.h"

#include <array>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/AnnouncementPopupUI.h"
#include "game/panels/bokor/BokorPanelUI.h"
#include "game/panels/admin/EventDurationPrompt.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/design_editor/ShipDesignPanelUI.h"
#include "game/panels/events/WinterEventPanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/panels/islands/GuildTowerManagePanelUI.h"
#include "game/panels/loadout/SpyPanelUI.h"
#include "game/panels/quests/DailyMissionsUI.h"
#include "game/panels/social/GroupPanelUI.h"
#include "game/panels/social/WarBoardPanelUI.h"
#include "game/panels/items/MojoPanelUI.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/panels/maps/WorldMapUI.h"
#include "game/panels/market/MarketPanelUI.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/quests/QuestPanelUI.h"
#include "game/panels/ranking/BattleRankListPanelUI.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/settings/SettingsPanelUI.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/skill_tree/SkillTreePanelUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"

namespace tdw {
namespace {

using engine::GameObject;
using engine::World;

GameObject* Active(GameObject* g) { return g && g->activeInHierarchy() ? g : nullptr; }

// From the world's remembered components of the type: the window stack asks after every
// window each frame, and a walk of the whole scene per window was most of its time.
template <class T>
T* Of(World& w) {
  std::vector<T*> found;
  w.FindObjectsOfType(found, true);
  return found.empty() ? nullptr : found.front();
}

// A window whose `root` object is the window.
template <class T>
GameObject* RootShown(World& w) {
  auto* p = Of<T>(w);
  return p ? Active(p->root.Get()) : nullptr;
}
template <class T>
GameObject* PanelRootShown(World& w) {
  auto* p = Of<T>(w);
  return p ? Active(p->panelRoot.Get()) : nullptr;
}
template <class T>
void Hide(World& w) {
  if (auto* p = Of<T>(w)) p->Hide();
}
template <class T>
void Close(World& w) {
  if (auto* p = Of<T>(w)) p->Close();
}

GameObject* MarketConfirmShown(World& w) {
  auto* p = Of<MarketPanelUI>(w);
  return p && p->ConfirmOpen() ? Active(p->confirmPopup.Get()) : nullptr;
}
void MarketConfirmClose(World& w) {
  if (auto* p = Of<MarketPanelUI>(w)) p->CloseConfirm();
}
// The countdown itself: the same box then shows the cancel notice for a moment on its own.
GameObject* LogoutShown(World& w) {
  auto* p = Of<TopPanelUI>(w);
  return p && p->IsCountingDown() ? Active(p->logoutCountdownPanel.Get()) : nullptr;
}
void LogoutCancel(World& w) {
  if (auto* p = Of<TopPanelUI>(w)) p->CancelLogoutByButton();
}
GameObject* CastleDetailsShown(World& w) {
  auto* p = Of<CastlePanelUI>(w);
  return p && p->IsOpen() && p->DetailsOpen() ? Active(p->details.Get()) : nullptr;
}
void CastleDetailsClose(World& w) {
  if (auto* p = Of<CastlePanelUI>(w); p && p->details.Get()) p->details->SetActive(false);
}
GameObject* WorldMapShown(World& w) {
  auto* p = Of<WorldMapUI>(w);
  return p && p->IsOpen() ? Active(p->panelRoot.Get()) : nullptr;
}
void WorldMapClose(World& w) {
  if (auto* p = Of<WorldMapUI>(w)) p->CloseMap();
}

GameObject* DesignEditorShown(World& w) {
  auto* p = Of<ShipDesignPanelUI>(w);
  return p && p->IsOpen() ? Active(p->window.Get()) : nullptr;
}
GameObject* DesignConfirmShown(World& w) {
  auto* p = Of<ShipDesignPanelUI>(w);
  return p && p->IsOpen() && p->ConfirmOpen() ? Active(p->confirmRoot.Get()) : nullptr;
}
void DesignConfirmClose(World& w) {
  if (auto* p = Of<ShipDesignPanelUI>(w)) p->HideConfirm();
}
// The market window while it shows its auction page.
GameObject* AuctionPageShown(World& w) {
  auto* p = Of<MarketPanelUI>(w);
  if (!p || p->CurrentPage() != MarketPanelUI::Page::Auction || !Active(p->auctionPage.Get())) return nullptr;
  return Active(p->root.Get());
}
// Leaving the page for the items page, as that tab does; the window stays open.
void AuctionPageClose(World& w) {
  if (auto* p = Of<MarketPanelUI>(w)) p->ShowItemsPage();
}
GameObject* SkillTreeShown(World& w) {
  auto* p = Of<SkillTreePanelUI>(w);
  return p && p->IsOpen() ? Active(p->window.Get()) : nullptr;
}

// The own-rank page and the battle-rank list lie inside the rankings window.
GameObject* RankPageShown(World& w) {
  auto* p = Of<RankPanelUI>(w);
  return p && p->IsShown() ? Active(p->root.Get()) : nullptr;
}
GameObject* BattleRanksShown(World& w) {
  auto* p = Of<BattleRankListPanelUI>(w);
  return p && p->IsOpen() ? p->Owner() : nullptr;
}
GameObject* AnnouncementShownRoot(World& w) {
  auto* p = AnnouncementPopupUI::Find(w);
  return p ? Active(p->window.Get()) : nullptr;
}
void AnnouncementClose(World& w) {
  if (auto* p = AnnouncementPopupUI::Find(w)) p->Close();
}
GameObject* BokorShown(World& w) {
  auto* p = Of<BokorPanelUI>(w);
  return p && p->IsOpen() ? Active(p->window.Get()) : nullptr;
}
GameObject* WinterEventShown(World& w) {
  auto* p = WinterEventPanelUI::Find(w);
  return p ? Active(p->WindowObject()) : nullptr;
}
void WinterEventClose(World& w) { WinterEventPanelUI::Hide(w); }

GameObject* AdminPanelShown(World& w) {
  auto* p = AdminPanelUI::Instance(w);
  return p && p->IsShown() ? p->root.Get() : nullptr;
}
void AdminPanelClose(World& w) {
  if (auto* p = AdminPanelUI::Instance(w)) p->Hide();
}
GameObject* EventDurationShown(World& w) {
  auto* p = AdminPanelUI::Instance(w);
  auto* q = p ? EventDurationPrompt::Find(p->Owner()) : nullptr;
  return q ? Active(q->Owner()) : nullptr;
}
void EventDurationClose(World& w) {
  auto* p = AdminPanelUI::Instance(w);
  if (auto* q = p ? EventDurationPrompt::Find(p->Owner()) : nullptr) q->Cancel();
}

GameObject* TowerShown(World& w) {
  auto* p = Of<GuildTowerManagePanelUI>(w);
  return p && p->IsShown() ? Active(p->panelRoot.Get()) : nullptr;
}
GameObject* GroupShown(World& w) {
  auto* p = Of<GroupPanelUI>(w);
  return p && p->IsOpen() ? Active(p->window.Get()) : nullptr;
}
GameObject* WarBoardShown(World& w) {
  auto* p = Of<WarBoardPanelUI>(w);
  return p && p->IsOpen() ? Active(p->window.Get()) : nullptr;
}
// The quest window's daily-missions page, shown in place of its quest list.
GameObject* DailyMissionsShown(World& w) {
  auto* p = Of<DailyMissionsUI>(w);
  return p && p->ShowingMissions() ? Active(p->view.Get()) : nullptr;
}
void DailyMissionsClose(World& w) {
  if (auto* p = Of<DailyMissionsUI>(w)) p->SetView(false);
}
// The guild window's islands page; leaving it goes back to the window's first page.
GameObject* IslandsPageShown(World& w) {
  auto* p = Of<GuildPanelUI>(w);
  return p && Active(p->root.Get()) ? Active(p->islandsPage.Get()) : nullptr;
}
void IslandsPageClose(World& w) {
  if (auto* p = Of<GuildPanelUI>(w)) p->ShowGuildTab(0);
}

using K = WindowKind;

// Of two windows opened in one frame the later row counts as the newer.
const std::array<WindowRow, 34> kRows{{
    {"quests", K::Main, &PanelRootShown<QuestPanelUI>, &Close<QuestPanelUI>, "QuestButton", "QuestCloseButton"},
    {"market", K::Main, &RootShown<MarketPanelUI>, &Hide<MarketPanelUI>, "MarketButton", "MarketClose"},
    {"ship", K::Main, &RootShown<ShipPanelUI>, &Hide<ShipPanelUI>, "ShipPanelButton", "CloseButton"},
    {"trophy room", K::Main, &RootShown<TrophyRoomPanelUI>, &Hide<TrophyRoomPanelUI>, "TrophyButton", "CloseButton"},
    {"settings", K::Main, &RootShown<SettingsPanelUI>, &Hide<SettingsPanelUI>, "SettingsButton", "CloseButton"},
    {"mojo", K::Main, &PanelRootShown<MojoPanelUI>, &Close<MojoPanelUI>, "MojoButton", "CloseButton"},
    {"guild", K::Main, &RootShown<GuildPanelUI>, &Hide<GuildPanelUI>, "GuildButton", "CloseButton"},
    {"castles", K::Main, &RootShown<CastlePanelUI>, &Close<CastlePanelUI>, "CastleButton", "Close"},
    {"castle details", K::Dialog, &CastleDetailsShown, &CastleDetailsClose, "", ""},
    // The game opens it on the day's first login: it never closes the window a player opened.
    {"login calendar", K::Dialog, &RootShown<LoginBonusPanelUI>, &Hide<LoginBonusPanelUI>, "", "CloseButton"},
    {"world map", K::Main, &WorldMapShown, &WorldMapClose, "WorldMapButton", "CloseButton"},
    {"chat", K::Side, &RootShown<ChatPanelUI>, &Hide<ChatPanelUI>, "ChatButton", "CloseButton"},
    {"redeem code", K::Dialog, &RootShown<RedeemPanelUI>, &Hide<RedeemPanelUI>, "", "RedeemClose"},
    {"market confirmation", K::Dialog, &MarketConfirmShown, &MarketConfirmClose, "", ""},
    {"logout countdown", K::Dialog, &LogoutShown, &LogoutCancel, "LogoutButton", "CancelLogoutButton"},
    // The game opens it once for a new account, after the login calendar; the top bar's menu
    // strip keeps its button hidden.
    {"invite", K::Dialog, &RootShown<InvitePanelUI>, &Close<InvitePanelUI>, "", "Close"},
    // Opened from the head button over a safe haven's design spot, which shows only there.
    {"design editor", K::Main, &DesignEditorShown, &Close<ShipDesignPanelUI>, "ShipDesignHeadButton", "Close"},
    {"design confirmation", K::Dialog, &DesignConfirmShown, &DesignConfirmClose, "", ""},
    // Its top-bar button stays dimmed while opening is switched off: nothing a player clicks opens it.
    {"skill tree", K::Main, &SkillTreeShown, &Close<SkillTreePanelUI>, "", "CloseButton"},
    {"rankings", K::Main, &RootShown<RankingPanelUI>, &Hide<RankingPanelUI>, "RankingButton", "RankingClose"},
    // Opened from the rankings window's tabs, over it.
    {"rank page", K::Dialog, &RankPageShown, &Hide<RankPanelUI>, "", "RankCloseButton"},
    {"battle ranks", K::Dialog, &BattleRanksShown, &Hide<BattleRankListPanelUI>, "", "CloseButton"},
    // The market window's auction page, opened by its tab over the window's other pages and
    // left by the items tab.
    {"market auction page", K::Dialog, &AuctionPageShown, &AuctionPageClose, "", "ItemsTab"},
    // A staff announcement opens it (the server's message, or the admin panel's preview).
    {"announcement", K::Dialog, &AnnouncementShownRoot, &AnnouncementClose, "", "Close"},
    // Opened from the icon over a safe haven's bokor spot, which shows only there.
    {"bokor chalice", K::Main, &BokorShown, &Close<BokorPanelUI>, "BokorIconButton", "Close"},
    // The event calendar's winter row opens it while the winter event runs.
    {"winter event", K::Main, &WinterEventShown, &WinterEventClose, "", "Close"},
    // The admin window of a local Admin, and the days question its events page asks.
    {"admin panel", K::Main, &AdminPanelShown, &AdminPanelClose, "AdminButton", "CloseButton"},
    {"event duration", K::Dialog, &EventDurationShown, &EventDurationClose, "", ""},
    // The minimap's spy button.
    {"spy panel", K::Dialog, &RootShown<SpyPanelUI>, &Hide<SpyPanelUI>, "SpyButton", "SpyCloseButton"},
    // The quest window's tab: the page in place of the quest list.
    {"daily missions", K::Dialog, &DailyMissionsShown, &DailyMissionsClose, "", ""},
    // The guild window's islands tab, for a guild member.
    {"island pages", K::Dialog, &IslandsPageShown, &IslandsPageClose, "", ""},
    // A tower slot of the islands page opens it.
    {"tower panel", K::Dialog, &TowerShown, &Close<GuildTowerManagePanelUI>, "", "TowerCloseButton"},
    // Their top-bar buttons ("GroupButton", "WarBoardButton") are hidden by the menu strip: in
    // its layout nothing a player clicks opens them (a group invitation's popup answers
    // without the window).
    {"group panel", K::Dialog, &GroupShown, &Close<GroupPanelUI>, "", "Close"},
    {"war board", K::Dialog, &WarBoardShown, &Close<WarBoardPanelUI>, "", "Close"},
}};

}  // namespace

std::span<const WindowRow> WindowTable() { return kRows; }

const WindowRow* FindWindowRow(std::string_view name) {
  for (const WindowRow& r : WindowTable())
    if (r.name == name) return &r;
  return nullptr;
}

}  // namespace tdw
