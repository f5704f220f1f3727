// The guild window's lists: search rows, members and applications, the log and the alliance
// lists. Lists are rebuilt whole from what the server sent last.
#include <algorithm>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildListRowMarker.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

namespace {

ui::Text* TextOf(engine::GameObject* row, const char* name) {
  engine::GameObject* c = row->FindChild(name);
  return c ? c->GetComponent<ui::Text>() : nullptr;
}
ui::Button* ButtonOf(engine::GameObject* row, const char* name) {
  engine::GameObject* c = row->FindChild(name);
  return c ? c->GetComponent<ui::Button>() : nullptr;
}
void SetPlain(ui::Text* t, std::string_view text) {
  if (!t) return;
  t->richText = false;  // other players' words are shown as they stand
  t->text = std::string(text);
}
void ShowButton(ui::Button* b, bool visible, bool clickable) {
  if (!b) return;
  b->Owner()->SetActive(visible);
  b->interactable = clickable;
  b->onClick.RemoveAllListeners();
}

}  // namespace

void GuildPanelUI::DestroyMarkedRows(engine::GameObject* content) {
  if (!content) return;
  std::vector<engine::GameObject*> doomed;
  for (engine::GameObject* c : content->children())
    if (c->GetComponent<GuildListRowMarker>()) doomed.push_back(c);
  for (engine::GameObject* c : doomed) content->world().DestroyImmediate(c);
}

void GuildPanelUI::LayoutRowColumns(engine::GameObject* row, const std::vector<float>& widths) {
  if (!row) return;
  float x = 0;
  size_t i = 0;
  for (engine::GameObject* c : row->children()) {
    if (i >= widths.size()) break;
    if (!c->activeSelf() && widths[i] <= 0) {
      ++i;
      continue;
    }
    if (auto* rt = ui::RectTransform::Of(c)) {
      rt->anchorMin.x = 0;
      rt->anchorMax.x = 0;
      rt->pivot.x = 0;
      rt->anchoredPosition.x = x;
    }
    x += widths[i++];
  }
}

engine::GameObject* GuildPanelUI::MakeRow(const std::optional<util::Json>& prefab, engine::GameObject* parent) {
  if (!prefab || !parent) return nullptr;
  MarketTree::Named named;
  engine::GameObject* row = MarketTree::Build(world(), *prefab, parent, named);
  if (row) row->AddComponent<GuildListRowMarker>();
  return row;
}

std::vector<GuildSearchRowUI*> GuildPanelUI::SearchRows() const {
  std::vector<GuildSearchRowUI*> rows;
  if (engine::GameObject* content = searchResultContent.Get())
    for (engine::GameObject* c : content->children())
      if (auto* r = c->GetComponent<GuildSearchRowUI>()) rows.push_back(r);
  return rows;
}

void GuildPanelUI::ShowSearchResults() {
  engine::GameObject* content = searchResultContent.Get();
  if (!content) return;
  for (GuildSearchRowUI* r : SearchRows()) world().DestroyImmediate(r->Owner());
  PlayerGuildOnline* guild = FindLocalGuild();
  for (const GuildSearchResult& result : searchResults) {
    engine::GameObject* row = MakeRow(searchRowPrefab, content);
    if (!row) return;
    row->AddComponent<GuildSearchRowUI>()->SetupSimple(result, guild, pendingGuildId, this);
  }
}

void GuildPanelUI::RedrawApplicationButtons() {
  for (GuildSearchRowUI* r : SearchRows()) r->RefreshButton(pendingGuildId);
}

void GuildPanelUI::DrawMemberList() {
  PlayerGuildOnline* guild = FindLocalGuild();
  const int32_t myRank = guild ? guild->guildRank.Value() : 0;
  const int32_t me = LocalAccountId();
  if (engine::GameObject* content = memberContent.Get(); content && memberRowPrefab) {
    DestroyMarkedRows(content);
    for (const GuildMemberSnapshot& m : members) {
      engine::GameObject* row = MakeRow(memberRowPrefab, content);
      if (!row) break;
      const auto rank = static_cast<int32_t>(m.rank);
      SetPlain(TextOf(row, "Rank"), rank == 2   ? GuildManagerOnline::L("GUILD_RANK_LEADER", "Lider")
                                    : rank == 1 ? GuildManagerOnline::L("GUILD_RANK_OFFICER", "Yardımcı")
                                                : GuildManagerOnline::L("GUILD_RANK_MEMBER", "Üye"));
      SetPlain(TextOf(row, "Name"), m.playerName);
      SetPlain(TextOf(row, "Level"), std::to_string(m.level));
      if (engine::GameObject* icon = row->FindChild("StatusIcon"))
        if (auto* img = icon->GetComponent<ui::Image>())
          img->color = m.isOnline ? render::Color{0.3f, 0.85f, 0.3f, 1} : render::Color{0.5f, 0.5f, 0.5f, 1};
      const bool own = m.accountId == me;
      const int32_t id = m.accountId;
      ui::Button* kick = ButtonOf(row, "KickButton");
      const bool mayKick = myRank > 0 && rank < myRank;
      ShowButton(kick, !own, mayKick);
      if (kick && mayKick && !own) kick->onClick.AddListener([this, id] { KickMember(id); });
      ui::Button* rankButton = ButtonOf(row, "RankButton");
      const bool mayRank = myRank == 2 && !own && rank <= 1;
      ShowButton(rankButton, mayRank, mayRank);
      if (rankButton && mayRank) rankButton->onClick.AddListener([this, m] { RankPressed(m); });
      ui::Button* demote = ButtonOf(row, "DemoteButton");
      const bool mayDemote = myRank == 2 && !own && rank == 1;
      ShowButton(demote, mayDemote && rankButton, mayDemote);
      if (demote && mayDemote) demote->onClick.AddListener([this, id] { DemoteMember(id); });
      LayoutRowColumns(row, memberColumnPixelWidths);
    }
  }
  if (engine::GameObject* content = applicationContent.Get(); content && applicationRowPrefab) {
    DestroyMarkedRows(content);
    for (const GuildMemberSnapshot& a : applications) {
      engine::GameObject* row = MakeRow(applicationRowPrefab, content);
      if (!row) break;
      SetPlain(TextOf(row, "Name"), a.playerName);
      SetPlain(TextOf(row, "Level"), std::to_string(a.level));
      const int32_t id = a.accountId;
      const bool manage = myRank > 0;
      ui::Button* accept = ButtonOf(row, "AcceptButton");
      ui::Button* reject = ButtonOf(row, "RejectButton");
      ShowButton(accept, true, manage);
      ShowButton(reject, true, manage);
      if (manage && accept) accept->onClick.AddListener([this, id] { AcceptApplication(id); });
      if (manage && reject) reject->onClick.AddListener([this, id] { RejectApplication(id); });
      LayoutRowColumns(row, applicationColumnPixelWidths);
    }
  }
}

void GuildPanelUI::DrawLogs() {
  engine::GameObject* content = logContent.Get();
  if (!content || !logRowPrefab) return;
  for (size_t i = content->children().size(); i > 0; --i) world().DestroyImmediate(content->children()[i - 1]);
  // Newest first, at most one screenful of lines.
  const size_t shown = std::min<size_t>(logs.size(), MaxLogLines);
  for (size_t i = 0; i < shown; ++i) {
    const GuildLogSnapshot& line = logs[logs.size() - 1 - i];
    engine::GameObject* row = MakeRow(logRowPrefab, content);
    if (!row) return;
    SetPlain(TextOf(row, "Date"), line.date);
    SetPlain(TextOf(row, "Member"), line.memberName);
    SetPlain(TextOf(row, "Process"), line.action);
  }
}

void GuildPanelUI::DrawAlliance() {
  PlayerGuildOnline* guild = FindLocalGuild();
  if (!guild) return;
  const bool officer = guild->guildRank.Value() > 0;
  auto draw = [&](engine::GameObject* content, const std::string& joined) {
    if (!content || !allianceRowPrefab) return;
    DestroyMarkedRows(content);
    size_t start = 0;
    while (start <= joined.size()) {
      size_t comma = joined.find(',', start);
      if (comma == std::string::npos) comma = joined.size();
      std::string tag = joined.substr(start, comma - start);
      start = comma + 1;
      if (tag.find_first_not_of(' ') == std::string::npos) continue;
      engine::GameObject* row = MakeRow(allianceRowPrefab, content);
      if (!row) return;
      SetPlain(TextOf(row, "Tag"), tag);
      ui::Button* remove = ButtonOf(row, "RemoveButton");
      ShowButton(remove, officer, officer);
      if (remove && officer) remove->onClick.AddListener([this, tag] { RemoveRelation(tag); });
    }
  };
  draw(enemyContent.Get(), guild->enemyTagsSync.Value());
  draw(friendContent.Get(), guild->friendTagsSync.Value());
}

}  // namespace tdw
