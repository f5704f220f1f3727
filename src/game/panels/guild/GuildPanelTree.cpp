// The guild window's tree from its layout file, its wiring, and the guild page's texts.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/islands/IslandPageUI.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

template <class T>
T* Part(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second->GetComponent<T>();
}
engine::GameObject* Object(const MarketTree::Named& named, const char* name) {
  auto it = named.find(name);
  return it == named.end() ? nullptr : it->second;
}

std::string RankName(int32_t rank) {
  if (rank == 2) return GuildManagerOnline::L("GUILD_RANK_LEADER", "Lider");
  if (rank == 1) return GuildManagerOnline::L("GUILD_RANK_OFFICER", "Yardımcı");
  return GuildManagerOnline::L("GUILD_RANK_MEMBER", "Üye");
}

}  // namespace

void GuildPanelUI::BuildTree(engine::World& w) {
  auto doc = MarketTree::Load(w, LayoutFile);
  const util::Json* windowNode = doc ? util::FindMember(*doc, "window") : nullptr;
  if (!windowNode) {
    engine::Log::Error("[GuildPanelUI] {} okunamadı", LayoutFile);
    return;
  }
  MarketTree::Named n;
  MarketTree::Build(w, *windowNode, root.Get(), n);
  closeButton = Part<ui::Button>(n, "CloseButton");
  noGuildPage = Object(n, "NoGuildPage");
  hasGuildPage = Object(n, "HasGuildPage");
  generalPage = Object(n, "GeneralPage");
  membersPage = Object(n, "MembersPage");
  islandsPage = Object(n, "IslandsPage");
  taxesPage = Object(n, "TaxesPage");
  alliancePage = Object(n, "AlliancePage");
  generalTabButton = Part<ui::Button>(n, "GeneralTabButton");
  membersTabButton = Part<ui::Button>(n, "MembersTabButton");
  islandsTabButton = Part<ui::Button>(n, "IslandsTabButton");
  taxesTabButton = Part<ui::Button>(n, "TaxesTabButton");
  allianceTabButton = Part<ui::Button>(n, "AllianceTabButton");
  searchInput = Part<ui::InputField>(n, "SearchInput");
  searchButton = Part<ui::Button>(n, "SearchButton");
  searchResultContent = Object(n, "SearchResultContent");
  noGuildStatusText = Part<ui::Text>(n, "NoGuildStatusText");
  createNameInput = Part<ui::InputField>(n, "CreateNameInput");
  createTagInput = Part<ui::InputField>(n, "CreateTagInput");
  createButton = Part<ui::Button>(n, "CreateButton");
  guildTitleText = Part<ui::Text>(n, "GuildTitleText");
  guildDateText = Part<ui::Text>(n, "GuildDateText");
  guildMemberCountText = Part<ui::Text>(n, "GuildMemberCountText");
  guildRoleText = Part<ui::Text>(n, "GuildRoleText");
  guildBankGoldText = Part<ui::Text>(n, "GuildBankGoldText");
  guildBankPearlText = Part<ui::Text>(n, "GuildBankPearlText");
  changeTagInput = Part<ui::InputField>(n, "ChangeTagInput");
  changeTagButton = Part<ui::Button>(n, "ChangeTagButton");
  changeNameInput = Part<ui::InputField>(n, "ChangeNameInput");
  changeNameButton = Part<ui::Button>(n, "ChangeNameButton");
  leaveButton = Part<ui::Button>(n, "LeaveButton");
  descriptionText = Part<ui::Text>(n, "DescriptionText");
  logContent = Object(n, "LogContent");
  memberContent = Object(n, "MemberContent");
  applicationContent = Object(n, "ApplicationContent");
  donateGoldInput = Part<ui::InputField>(n, "DonateGoldInput");
  donatePearlInput = Part<ui::InputField>(n, "DonatePearlInput");
  donateButton = Part<ui::Button>(n, "DonateButton");
  payMemberIdInput = Part<ui::InputField>(n, "PayMemberIdInput");
  payGoldInput = Part<ui::InputField>(n, "PayGoldInput");
  payButton = Part<ui::Button>(n, "PayButton");
  taxPercentInput = Part<ui::InputField>(n, "TaxPercentInput");
  taxSetButton = Part<ui::Button>(n, "TaxSetButton");
  taxInfoText = Part<ui::Text>(n, "TaxInfoText");
  enemyContent = Object(n, "EnemyContent");
  friendContent = Object(n, "FriendContent");
  relationTagInput = Part<ui::InputField>(n, "RelationTagInput");
  enemyButton = Part<ui::Button>(n, "EnemyButton");
  friendButton = Part<ui::Button>(n, "FriendButton");
  neutralTagInput = Part<ui::InputField>(n, "NeutralTagInput");
  neutralAddButton = Part<ui::Button>(n, "NeutralAddButton");
  for (auto [slot, key] : {std::pair{&searchRowPrefab, "searchRow"}, {&logRowPrefab, "logRow"},
                           {&memberRowPrefab, "memberRow"}, {&applicationRowPrefab, "applicationRow"},
                           {&allianceRowPrefab, "allianceRow"}})
    if (const util::Json* node = util::FindMember(*doc, key)) *slot = *node;
  if (engine::GameObject* page = islandsPage.Get()) islandPageUI = IslandPageUI::Build(w, page);
  if (auto* t = descriptionText.Get()) {
    t->richText = false;
    t->fontSize = DescriptionFontSize;
    t->text.clear();
  }
  WireControls();
}

void GuildPanelUI::WireControls() {
  auto bind = [](ui::Button* b, auto&& f) {
    if (b) b->onClick.AddListener(f);
  };
  bind(closeButton.Get(), [this] { Hide(); });
  bind(createButton.Get(), [this] { CreateGuild(); });
  bind(leaveButton.Get(), [this] { LeaveGuild(); });
  bind(searchButton.Get(), [this] { SearchGuild(); });
  bind(changeTagButton.Get(), [this] { ChangeTag(); });
  bind(changeNameButton.Get(), [this] { ChangeName(); });
  bind(donateButton.Get(), [this] { Donate(); });
  bind(payButton.Get(), [this] { PayMember(); });
  bind(taxSetButton.Get(), [this] { SetTax(); });
  bind(enemyButton.Get(), [this] { SetRelation(false); });
  bind(friendButton.Get(), [this] { SetRelation(true); });
  bind(neutralAddButton.Get(), [this] { NeutralPressed(); });
  bind(generalTabButton.Get(), [this] { ShowTab(generalPage.Get()); });
  bind(membersTabButton.Get(), [this] { ShowTab(membersPage.Get()); });
  bind(islandsTabButton.Get(), [this] { ShowTab(islandsPage.Get()); });
  bind(taxesTabButton.Get(), [this] { ShowTab(taxesPage.Get()); });
  bind(allianceTabButton.Get(), [this] { ShowTab(alliancePage.Get()); });
  if (auto* f = createTagInput.Get()) f->characterLimit = 3;
  if (auto* f = changeTagInput.Get()) f->characterLimit = 3;
  if (auto* f = changeNameInput.Get()) f->characterLimit = 20;
}

engine::GameObject* GuildPanelUI::ActiveTab() const {
  for (engine::GameObject* p : {generalPage.Get(), membersPage.Get(), islandsPage.Get(), taxesPage.Get(), alliancePage.Get()})
    if (p && p->activeSelf()) return p;
  return nullptr;
}

void GuildPanelUI::ShowTab(engine::GameObject* page) {
  for (engine::GameObject* p : {generalPage.Get(), membersPage.Get(), islandsPage.Get(), taxesPage.Get(), alliancePage.Get()})
    if (p) p->SetActive(p == page);
  if (!page) return;
  PlayerGuildOnline* guild = FindLocalGuild();
  if (page == membersPage.Get()) {
    if (members.empty() && applications.empty() && guild) guild->CmdRequestMemberList();
    DrawMemberList();
  } else if (page == islandsPage.Get()) {
    if (guild && guild->guildId.Value() > 0) guild->CmdRequestOwnedIslands();
    if (auto* ui = islandPageUI.Get()) ui->Refresh(ownedIslands);
    else engine::Log::Warning("[GuildPanelUI] islandPageUI yok");
  } else if (page == alliancePage.Get()) {
    DrawAlliance();
  }
}

void GuildPanelUI::Refresh(bool resetToFirstTab) {
  PlayerGuildOnline* guild = FindLocalGuild();
  const int32_t id = guild ? guild->guildId.Value() : 0;
  // The stored description belongs to one guild; another guild id drops it.
  if (id != descriptionGuildId_) {
    description.clear();
    descriptionGuildId_ = id;
  }
  const bool inGuild = id > 0;
  if (auto* p = noGuildPage.Get()) p->SetActive(!inGuild);
  if (auto* p = hasGuildPage.Get()) p->SetActive(inGuild);
  if (!inGuild) return;
  if (resetToFirstTab || !ActiveTab()) ShowTab(generalPage.Get());
  DrawGeneral(guild);
  guild->CmdRequestMemberList();
  guild->CmdRequestLogs();
  if (ActiveTab() == membersPage.Get()) DrawMemberList();
  if (ActiveTab() == alliancePage.Get()) DrawAlliance();
}

void GuildPanelUI::DrawGeneral(PlayerGuildOnline* guild) {
  if (auto* t = guildTitleText.Get()) {
    t->richText = false;
    t->text = guild->guildName.Value() + " [" + guild->guildTag.Value() + "]";
  }
  if (auto* t = guildDateText.Get()) {
    const std::string& date = guild->guildCreateDate.Value();
    t->text = util::Format(GuildManagerOnline::L("GUILD_DATE", "Tarih: {0}"), date.empty() ? std::string("-") : date);
  }
  if (auto* t = guildMemberCountText.Get())
    t->text = util::Format(GuildManagerOnline::L("GUILD_MEMBERS_COUNT_MAX", "Üyeler: {0}/{1}"),
                           guild->guildMemberCount.Value(), GuildCap);
  if (auto* t = guildRoleText.Get())
    t->text = util::Format(GuildManagerOnline::L("GUILD_STATUS", "Statü: {0}"), RankName(guild->guildRank.Value()));
  const bool officer = guild->guildRank.Value() > 0;
  for (ui::Button* b : {enemyButton.Get(), friendButton.Get(), neutralAddButton.Get()})
    if (b) b->interactable = officer;
  RefreshBankTexts();
  DrawDescription();
}

void GuildPanelUI::RefreshBankTexts() {
  PlayerGuildOnline* guild = FindLocalGuild();
  if (!guild) return;
  if (auto* t = guildBankGoldText.Get()) t->text = util::Format("{0:N0}", guild->guildBankGold.Value());
  if (auto* t = guildBankPearlText.Get()) t->text = util::Format("{0:N0}", guild->guildBankPearl.Value());
}

void GuildPanelUI::DrawDescription() {
  auto* t = descriptionText.Get();
  if (!t) return;
  t->richText = false;
  t->text = description.empty() ? GuildManagerOnline::L("GUILD_DESC_EMPTY", "Henüz filo açıklaması yok.") : description;
}

}  // namespace tdw
