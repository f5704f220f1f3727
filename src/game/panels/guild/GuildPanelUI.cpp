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
#include "game/shell/AudioManager.h"
#include "ui/Canvas.h"
#include "ui/RectTransform.h"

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
  engine::GameObject* canvasObject = nullptr;
  if (auto* canvas = world.FindObjectOfType<ui::Canvas>(true)) canvasObject = canvas->Owner();
  engine::GameObject* go = canvasObject ? ui::CreateUiObject(world, "GuildPanel", canvasObject)
                                        : world.CreateObject("GuildPanel");
  auto* panel = go->AddComponent<GuildPanelUI>();
  engine::GameObject* r =
      canvasObject ? ui::CreateUiObject(world, "GuildWindow", go) : world.CreateObject("GuildWindow", go);
  if (auto* rt = ui::RectTransform::Of(r)) rt->Stretch();
  r->SetActive(false);
  panel->root = r;
  if (auto* top = TopPanelUI::Find(world)) top->guildPanel = go;
}

GuildPanelUI* GuildPanelUI::Find(engine::World& world) { return world.FindObjectOfType<GuildPanelUI>(true); }

void GuildPanelUI::Awake() {
  memberList_ = ViewEvent<GuildMemberListShown>::Subscribe(world(), [this](const GuildMemberListShown& e) {
    members = e.members;
    applications = e.applications;
  });
  description_ = ViewEvent<GuildDescriptionShown>::Subscribe(
      world(), [this](const GuildDescriptionShown& e) { description = e.description; });
  logs_ = ViewEvent<GuildLogsShown>::Subscribe(world(), [this](const GuildLogsShown& e) { logs = e.logs; });
  search_ = ViewEvent<GuildSearchResultsShown>::Subscribe(world(), [this](const GuildSearchResultsShown& e) {
    searchResults = e.results;
    pendingGuildId = e.pendingGuildId;
  });
  application_ = ViewEvent<GuildApplicationAnswered>::Subscribe(world(), [this](const GuildApplicationAnswered& e) {
    lastApplicationSuccess = e.success;
    pendingGuildId = e.pendingGuildId;
  });
  islands_ = ViewEvent<GuildOwnedIslandsShown>::Subscribe(
      world(), [this](const GuildOwnedIslandsShown& e) { ownedIslands = e.islands; });
  refresh_ = ViewEvent<GuildPanelRefreshAsked>::Subscribe(world(), [this](const GuildPanelRefreshAsked&) { ++refreshes; });
  bank_ = ViewEvent<GuildBankShown>::Subscribe(world(), [this](const GuildBankShown&) { ++bankRefreshes; });
  // A guild mate's call for help is a line of the guild channel, stamped with the chat's time.
  help_ = ViewEvent<GuildHelpCallShown>::Subscribe(world(), [this](const GuildHelpCallShown& e) {
    ViewEvent<ChatLineShown>::Raise(world(), {GuildManagerOnline::L("GUILD_HELP_CHAT_TAG", "Yardım"), e.text, 2, 0, 0});
  });
}

void GuildPanelUI::OnDestroy() {
  for (auto* s : {&memberList_, &description_, &logs_, &search_, &application_, &islands_, &refresh_, &bank_, &help_})
    s->Reset();
}

void GuildPanelUI::Toggle() {
  if (auto* r = root.Get()) r->SetActive(!r->activeSelf());
}

bool GuildPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

}  // namespace tdw
