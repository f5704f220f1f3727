#include "game/panels/guild/GuildPanelUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/chat/ChatViewEvents.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/view/GuildHelpButtonUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/panels/maps/MinimapController.h"
#include "game/panels/maps/MinimapSkin.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/islands/IslandPageUI.h"
#include "game/panels/market/MarketTree.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/shell/AudioManager.h"
#include "game/shell/InputBlocker.h"
#include "engine/Log.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

// The minimap panel the help button sits on: "Canvas/MinimapPanel", else the panel of the
// first minimap controller (inactive ones too; the controller sits on its panel).
engine::GameObject* MinimapPanelOf(engine::World& world) {
  if (engine::GameObject* canvas = world.Find("Canvas"))
    if (engine::GameObject* panel = canvas->FindChild("MinimapPanel")) return panel;
  auto* minimap = world.FindObjectOfType<MinimapController>(true);
  return minimap ? minimap->Owner() : nullptr;
}

struct GuildSceneListeners {
  ViewSubscription localStarted;
};

}  // namespace

void GuildPanelUI::EnsureHelpButton(engine::World& world) {
  if (GuildHelpButtonUI::Instance(world)) return;
  GuildHelpButtonUI* help = GuildHelpButtonUI::EnsureCreated(world, MinimapPanelOf(world));
  if (!help) return;
  help->pressSound = [] { UIAudioManager::PlayOpen(); };
  MinimapSkin::StyleHelpButton(help->ButtonComponent.Get());
}

void GuildPanelUI::InstallClientScene(engine::World& world) {
  auto& l = world.Service<GuildSceneListeners>();
  if (!l.localStarted.Active())
    l.localStarted = ViewEvent<LocalGuildStarted>::Subscribe(
        world, [&world](const LocalGuildStarted&) { EnsureHelpButton(world); });
  if (Find(world)) return;
  // Beside the top bar that opens it: the first canvas of the scene may be one that is hidden
  // while playing (the loading screen), where the window would never show.
  engine::GameObject* canvasObject = nullptr;
  if (auto* top = TopPanelUI::Find(world)) canvasObject = ui::OutermostCanvasObject(top->Owner());
  if (!canvasObject)
    if (auto* canvas = world.FindObjectOfType<ui::Canvas>(true)) canvasObject = canvas->Owner();
  engine::GameObject* go = canvasObject ? ui::CreateUiObject(world, "GuildPanel", canvasObject)
                                        : world.CreateObject("GuildPanel");
  auto* panel = go->AddComponent<GuildPanelUI>();
  engine::GameObject* r =
      canvasObject ? ui::CreateUiObject(world, "GuildWindow", go) : world.CreateObject("GuildWindow", go);
  if (auto* rt = ui::RectTransform::Of(r)) rt->Stretch();
  panel->root = r;
  panel->BuildTree(world);
  panel->root->SetActive(false);
  if (auto* top = TopPanelUI::Find(world)) top->guildPanel = go;
}

GuildPanelUI* GuildPanelUI::Find(engine::World& world) { return world.FindObjectOfType<GuildPanelUI>(true); }

void GuildPanelUI::Awake() {
  memberList_ = ViewEvent<GuildMemberListShown>::Subscribe(world(), [this](const GuildMemberListShown& e) {
    members = e.members;
    applications = e.applications;
    // Drawn only while its tab shows; the members tab draws from the cache.
    if (ActiveTabIndex() == 1 && membersPage->activeInHierarchy()) DrawMemberList();
  });
  description_ = ViewEvent<GuildDescriptionShown>::Subscribe(world(), [this](const GuildDescriptionShown& e) {
    description = e.description;
    // What the player is typing stays; the stored text shows once editing ends.
    if (!editingDescription_) RenderDescription();
  });
  logs_ = ViewEvent<GuildLogsShown>::Subscribe(world(), [this](const GuildLogsShown& e) {
    logs = e.logs;
    if (logs.size() > MaxLogLines) logs.resize(MaxLogLines);
    ShowLogs();
  });
  search_ = ViewEvent<GuildSearchResultsShown>::Subscribe(world(), [this](const GuildSearchResultsShown& e) {
    searchResults = e.results;
    pendingGuildId = e.pendingGuildId;
    ShowSearchResults();
  });
  application_ = ViewEvent<GuildApplicationAnswered>::Subscribe(world(), [this](const GuildApplicationAnswered& e) {
    pendingGuildId = e.pendingGuildId;
    RefreshSearchRowButtons();
  });
  islands_ = ViewEvent<GuildOwnedIslandsShown>::Subscribe(world(), [this](const GuildOwnedIslandsShown& e) {
    ownedIslands = e.islands;
    if (auto* page = islandPageUI.Get()) page->Refresh(ownedIslands);
  });
  refresh_ = ViewEvent<GuildPanelRefreshAsked>::Subscribe(
      world(), [this](const GuildPanelRefreshAsked& e) { Refresh(e.firstTab); });
  bank_ = ViewEvent<GuildBankShown>::Subscribe(world(), [this](const GuildBankShown&) { RefreshBankTexts(); });
  // Joining, leaving or a new rank reach the player only as synchronised fields: an open
  // window turns its page or its rank's controls with them.
  guildChanged_ = ViewEvent<LocalGuildChanged>::Subscribe(world(), [this](const LocalGuildChanged&) {
    PlayerGuildOnline* g = FindLocalGuild();
    if (!IsShown() || !g) return;
    // On the next frame: the other fields of the same update (name, tag) are in by then.
    if (g->guildId.Value() != shownGuildId_ || g->guildRank.Value() != shownRank_) ScheduleRefresh(0);
  });
  // A guild mate's call for help is a line of the guild channel, stamped with the chat's time.
  help_ = ViewEvent<GuildHelpCallShown>::Subscribe(world(), [this](const GuildHelpCallShown& e) {
    ViewEvent<ChatLineShown>::Raise(world(), {GuildManagerOnline::L("GUILD_HELP_CHAT_TAG", "Yardım"), e.text, 2, 0, 0});
  });
}

void GuildPanelUI::OnDestroy() {
  for (auto* s : {&guildChanged_, &memberList_, &description_, &logs_, &search_, &application_, &islands_, &refresh_, &bank_, &help_})
    s->Reset();
  SetTyping(false);
}

void GuildPanelUI::Toggle() {
  if (IsShown())
    Hide();
  else
    Show();
}

void GuildPanelUI::Show() {
  engine::GameObject* r = root.Get();
  if (!r) return;
  opening_ = true;
  Owner()->SetAsLastSibling();  // over the HUD drawn beside it
  r->SetActive(true);
  if (!setUp_) SetUp();
  opening_ = false;
  Refresh(true);
}

void GuildPanelUI::Hide() {
  SetTyping(false);
  if (auto* r = root.Get()) r->SetActive(false);
}

bool GuildPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

// Every control, also on the closed window, acts on the local player's component only.
PlayerGuildOnline* GuildPanelUI::FindLocalGuild() {
  auto mine = [](PlayerGuildOnline* g) { return g && (g->isLocalPlayer() || g->isOwned()); };
  if (mine(localGuild_.Get())) return localGuild_.Get();
  std::vector<PlayerGuildOnline*> all = world().FindObjectsOfType<PlayerGuildOnline>(true);
  for (PlayerGuildOnline* g : all)
    if (mine(g)) return (localGuild_ = g).Get();
  if (all.size() == 1) return (localGuild_ = all.front()).Get();
  return nullptr;
}

int32_t GuildPanelUI::LocalAccountId() {
  auto* g = FindLocalGuild();
  auto* profile = g ? g->GetComponent<PlayerShipProfileOnline>() : nullptr;
  return profile ? profile->accountId.Value() : 0;
}

std::string GuildPanelUI::RankName(int32_t rank) {
  if (rank == 2) return GuildManagerOnline::L("GUILD_RANK_LEADER", "Lider");
  if (rank == 1) return GuildManagerOnline::L("GUILD_RANK_OFFICER", "Yardımcı");
  return GuildManagerOnline::L("GUILD_RANK_MEMBER", "Üye");
}

void GuildPanelUI::Update() {
  // A window activated other than through Show completes itself once and starts closed.
  if (!setUp_ && root.Get() && root->activeSelf()) {
    SetUp();
    Hide();
  }
  // Typing in any of the window's fields keeps the game's keys off the keyboard.
  bool focused = false;
  if (IsShown())
    for (ui::InputField* f : root->GetComponentsInChildren<ui::InputField>())
      focused = focused || f->isFocused();
  SetTyping(focused);
  // Each delayed refresh runs once, on the real-time clock.
  const double now = world().time().unscaledTime;
  size_t due = 0;
  for (double t : delayedRefreshes_) due += t <= now ? 1 : 0;
  if (due == 0) return;
  std::erase_if(delayedRefreshes_, [now](double t) { return t <= now; });
  for (size_t i = 0; i < due; ++i) Refresh(false);
}

void GuildPanelUI::SetTyping(bool typing) {
  if (typing == typing_) return;
  typing_ = typing;
  InputBlocker::SetTypingIn(world(), typing);
}

void GuildPanelUI::ScheduleRefresh(double seconds) { delayedRefreshes_.push_back(world().time().unscaledTime + seconds); }

void GuildPanelUI::SetNoGuildStatus(const std::string& text) {
  if (auto* t = noGuildStatusText.Get()) t->text = text;
}

std::string GuildPanelUI::statusText() const {
  auto* t = noGuildStatusText.Get();
  return t ? t->text : std::string();
}

void GuildPanelUI::ShowNotice(const std::string& text) {
  if (text.empty()) return;
  if (auto* notices = world().FindObjectOfType<RewardMessageUI>(true)) notices->ShowSimple(text);
}

// ---- pages and tabs ----

int GuildPanelUI::ActiveTabIndex() const {
  const engine::GameObject* pages[] = {generalPage.Get(), membersPage.Get(), islandsPage.Get(), taxesPage.Get(),
                                       alliancePage.Get()};
  for (int i = 0; i < 5; ++i)
    if (pages[i] && pages[i]->activeSelf()) return i;
  return -1;
}

void GuildPanelUI::ShowGuildTab(int index) {
  engine::GameObject* pages[] = {generalPage.Get(), membersPage.Get(), islandsPage.Get(), taxesPage.Get(),
                                 alliancePage.Get()};
  for (int i = 0; i < 5; ++i)
    if (pages[i]) pages[i]->SetActive(i == index);
  if (setUp_) GuildPanelSkin::SetActiveTab(*this, index);
  if (index == 4) RefreshAlliance();
  if (index == 2) RefreshIslandsPage();
  if (index == 1) {
    if (!members.empty() || !applications.empty()) {
      DrawMemberList();
    } else if (PlayerGuildOnline* g = FindLocalGuild(); g && (g->isLocalPlayer() || g->isOwned())) {
      g->CmdRequestMemberList();
    }
  }
}

void GuildPanelUI::Refresh(bool resetToFirstTab) {
  PlayerGuildOnline* guild = FindLocalGuild();
  const bool inGuild = guild && guild->guildId.Value() > 0;
  shownGuildId_ = guild ? guild->guildId.Value() : 0;
  shownRank_ = guild ? guild->guildRank.Value() : 0;
  if (auto* p = noGuildPage.Get()) p->SetActive(!inGuild);
  if (auto* p = hasGuildPage.Get()) p->SetActive(inGuild);
  if (inGuild)
    RefreshHasGuildPage(guild, resetToFirstTab);
  else
    UpdateDescriptionControls();
  SetNoGuildStatus("");
}

void GuildPanelUI::RefreshIslandsPage() {
  IslandPageUI* page = islandPageUI.Get();
  if (!page) {
    engine::Log::Warning("[GuildPanelUI] IslandPageUI bağlı değil.");
    return;
  }
  PlayerGuildOnline* g = FindLocalGuild();
  if (g && g->guildId.Value() > 0) {
    if (g->isLocalPlayer() || g->isOwned())
      g->CmdRequestOwnedIslands();  // the answer rebuilds the page
    else
      page->Refresh(ownedIslands);
    return;
  }
  page->Refresh(std::vector<OwnedIslandInfo>{});
}

}  // namespace tdw
