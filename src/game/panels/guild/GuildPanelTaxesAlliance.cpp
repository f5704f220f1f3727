// The taxes tab (donations, payments, the tax rate) and the alliance tab (enemy and friend
// tags).
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelFields.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using guildpanel::SetPlayerText;
using guildpanel::Trimmed;
using guildpanel::WholeNumber;

// Needs one positive amount, not two: 500 gold with 0 pearl goes out as CmdDonate(500, 0). The
// notice appears only when neither amount is above zero, and then no command is sent.
void GuildPanelUI::Donate() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  const int64_t gold = WholeNumber<int64_t>(donateGoldInput.Get());
  const int64_t pearl = WholeNumber<int64_t>(donatePearlInput.Get());
  if (gold <= 0 && pearl <= 0) return ShowNotice("Miktar gir.");
  g->CmdDonate(gold, pearl);
}

void GuildPanelUI::PayMember() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  const int32_t id = WholeNumber<int32_t>(payMemberIdInput.Get());
  const int64_t gold = WholeNumber<int64_t>(payGoldInput.Get());
  // Unlike Donate, both values must be positive. A window without a gold field also ends here.
  if (!payGoldInput.Get() || id <= 0 || gold <= 0) return ShowNotice("ID ve miktar gir.");
  g->CmdPayMember(id, gold);
}

// The server clamps the rate; the window sends what it reads.
void GuildPanelUI::SetTax() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  // The 5 is sent only when the window has no tax field at all; whatever the field holds goes
  // through WholeNumber.
  g->CmdSetTax(taxPercentInput.Get() ? WholeNumber<int32_t>(taxPercentInput.Get()) : 5);
}

void GuildPanelUI::SetRelation(bool isFriend) {
  PlayerGuildOnline* g = FindLocalGuild();
  const std::string tag = Trimmed(relationTagInput.Get());
  if (!g || tag.empty()) return;
  g->CmdSetRelation(tag, isFriend);
  // The lists are drawn from the guild's synced tag strings, which may still hold the old tags
  // right after the command, so the redraw waits for a delay.
  ScheduleRefresh(RelationRefreshDelay);
}

void GuildPanelUI::RemoveRelation() { RemoveRelationTag(Trimmed(neutralTagInput.Get())); }

void GuildPanelUI::RemoveRelationTag(const std::string& tag) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || tag.empty()) return;
  g->CmdRemoveRelation(tag);
  ScheduleRefresh(RelationRefreshDelay);
}

void GuildPanelUI::RefreshAlliance() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  // Any rank above 0 counts as officer here. Others still see both lists, but with the tag field
  // and the relation buttons disabled and no button on the rows.
  const bool officer = g->guildRank.Value() > 0;
  FillAllianceList(enemyContent.Get(), g->enemyTagsSync.Value(), true, officer);
  FillAllianceList(friendContent.Get(), g->friendTagsSync.Value(), false, officer);
  if (auto* f = relationTagInput.Get()) f->interactable = officer;
  for (ui::Button* b : {enemyButton.Get(), friendButton.Get(), neutralAddButton.Get()})
    if (b) b->interactable = officer;
}

void GuildPanelUI::FillAllianceList(engine::GameObject* list, const std::string& joinedTags, bool enemies, bool officer) {
  if (!list || !allianceRowPrefab) return;
  engine::GameObject* content = ResolveScrollContent(list);
  EnsureScrollContentLayout(content);
  DestroyMarkedRows(content);
  std::vector<std::string> tags;
  // Splits at commas. "AB,CD" gives "AB" for start 0 and comma 2, then "CD" for start 3 and comma
  // 5; start becomes 6, past the size, and the loop ends. An empty string yields one empty piece,
  // which the blank check below drops.
  for (size_t start = 0; start <= joinedTags.size();) {
    size_t comma = joinedTags.find(',', start);
    if (comma == std::string::npos) comma = joinedTags.size();
    tags.push_back(joinedTags.substr(start, comma - start));
    start = comma + 1;
  }
  for (const std::string& tag : tags) {
    if (guildpanel::Trim(tag).empty()) continue;
    engine::GameObject* row = MakeRow(allianceRowPrefab, content);
    if (!row) break;
    EnsureRowHeight(row, 40);
    EnsureRowSpacing(row, 10);
    std::vector<ui::Text*> texts;
    // Texts directly under a button are that button's label. Leaving them out makes texts[0] the
    // row's tag label.
    for (ui::Text* t : row->GetComponentsInChildren<ui::Text>(true))
      if (!t->Owner()->parent() || !t->Owner()->parent()->GetComponent<ui::Button>()) texts.push_back(t);
    if (!texts.empty()) {
      SetPlayerText(texts[0], "[" + tag + "]");
      texts[0]->color = enemies ? render::Color{1, 0, 0, 1} : render::Color{0, 1, 0, 1};
    }
    if (texts.size() > 1) texts[1]->text.clear();
    std::vector<ui::Button*> buttons = row->GetComponentsInChildren<ui::Button>(true);
    if (!buttons.empty()) {
      buttons.front()->Owner()->SetActive(officer);
      // The lambda holds its own copy of the tag, because the tags vector is gone by the time the
      // button is clicked.
      if (officer) buttons.front()->onClick.AddListener([this, tag] { RemoveRelationTag(tag); });
    }
  }
  // Styling waits until all rows exist, and the layout is rebuilt last so that it covers the
  // styled rows.
  GuildPanelSkin::StyleAllianceRows(content, enemies ? GuildPanelSkin::EnemyColor : GuildPanelSkin::FriendColor);
  if (auto* rt = ui::RectTransform::Of(content)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

}  // namespace tdw
