// The no-guild page: the guild search with its rows, and founding a guild.
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelFields.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"

namespace tdw {

using guildpanel::Trimmed;

void GuildPanelUI::SearchGuild() {
  // An empty field is sent as an empty query. Without a local guild component the press does
  // nothing.
  if (auto* g = FindLocalGuild()) g->CmdSearchGuilds(Trimmed(searchInput.Get()));
}

// The checks run in order and the first failure is the one shown. A name and a tag that are both
// non-empty after trimming go to the server, and the status then says no more than that the
// request was sent.
void GuildPanelUI::CreateGuild() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."));
  const std::string name = Trimmed(createNameInput.Get());
  const std::string tag = Trimmed(createTagInput.Get());
  if (name.empty()) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_NAME_EMPTY", "Filo adı boş olamaz."));
  if (tag.empty()) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_TAG_EMPTY", "Filo tagı boş olamaz."));
  g->CmdCreateGuild(name, tag);
  SetNoGuildStatus(GuildManagerOnline::L("GUILD_REQUEST_SENT", "İstek gönderildi..."));
  ScheduleRefresh(RefreshDelay);
}

// The rows come back in a vector of their own, so a caller may destroy them while looping without
// disturbing the content's child list.
std::vector<GuildSearchRowUI*> GuildPanelUI::SearchRows() const {
  std::vector<GuildSearchRowUI*> rows;
  if (engine::GameObject* content = ResolveScrollContent(searchResultContent.Get()))
    for (engine::GameObject* c : content->children())
      if (auto* r = c->GetComponent<GuildSearchRowUI>()) rows.push_back(r);
  return rows;
}

// The list is replaced whole, also by an empty answer; the search field is left alone.
void GuildPanelUI::ShowSearchResults() {
  if (!searchResultContent.Get() || !searchRowPrefab) return;
  engine::GameObject* content = ResolveScrollContent(searchResultContent.Get());
  EnsureScrollContentLayout(content);
  // The old rows go at once, before new ones are made, so the styling below does not meet a mix of
  // both.
  for (GuildSearchRowUI* r : SearchRows()) world().DestroyImmediate(r->Owner());
  PlayerGuildOnline* guild = FindLocalGuild();
  for (const GuildSearchResult& result : searchResults) {
    engine::GameObject* row = MakeRow(searchRowPrefab, content, false);
    if (!row) break;
    EnsureRowSpacing(row, 10);
    // The component must be on the row before StyleSearchRows runs, which picks its rows by it.
    row->AddComponent<GuildSearchRowUI>()->SetupSimple(result, guild, pendingGuildId, this);
  }
  GuildPanelSkin::StyleSearchRows(content);
  if (auto* rt = ui::RectTransform::Of(content)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void GuildPanelUI::RefreshSearchRowButtons() {
  // The rows stay in place and just their buttons follow the pending application, so no new search
  // is needed.
  for (GuildSearchRowUI* r : SearchRows()) r->RefreshButton(pendingGuildId);
}

}  // namespace tdw
