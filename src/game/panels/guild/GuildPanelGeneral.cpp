// The guild page's general tab: the guild's texts and bank, tag and name changes, leaving,
// the description with its editing, and the log list.
#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelFields.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"

namespace tdw {

using guildpanel::SetPlayerText;
using guildpanel::Trimmed;

// Fills the page from the values the guild component holds now; guild must not be null. With
// resetToFirstTab the page opens afresh and an unfinished description edit is dropped, otherwise
// the player's tab and edit survive the redraw.
void GuildPanelUI::RefreshHasGuildPage(PlayerGuildOnline* guild, bool resetToFirstTab) {
  // Name and tag are joined first, so markup typed into either is neutralised in one pass.
  SetPlayerText(guildTitleText.Get(), guild->guildName.Value() + " [" + guild->guildTag.Value() + "]");
  if (auto* t = guildDateText.Get()) {
    const std::string& date = guild->guildCreateDate.Value();
    t->text = util::Format(GuildManagerOnline::L("GUILD_DATE", "Tarih: {0}"), date.empty() ? std::string("-") : date);
  }
  if (auto* t = guildMemberCountText.Get())
    t->text = util::Format(GuildManagerOnline::L("GUILD_MEMBERS_COUNT_MAX", "Üyeler: {0}/{1}"),
                           guild->guildMemberCount.Value(), GuildCap);
  if (auto* t = guildRoleText.Get())
    t->text = util::Format(GuildManagerOnline::L("GUILD_STATUS", "Statü: {0}"), RankName(guild->guildRank.Value()));
  // Only the leader may change the guild's tag and name: nobody else is offered the controls.
  const bool leader = guild->guildRank.Value() == static_cast<int32_t>(GuildRank::Leader);
  // Held as plain components so that inputs and buttons share one loop; entries missing from the
  // layout are skipped.
  engine::Component* renameControls[] = {changeTagInput.Get(), changeTagButton.Get(), changeNameInput.Get(),
                                               changeNameButton.Get()};
  for (engine::Component* c : renameControls)
    if (c) c->Owner()->SetActive(leader);
  if (ui::Text* t = leaderOnlyText.Get()) t->Owner()->SetActive(!leader);
  RefreshBankTexts();
  if (resetToFirstTab) {
    // Cleared before the update below, which reads the flag to choose the button's label and what
    // is visible.
    editingDescription_ = false;
    UpdateDescriptionControls();
    ShowGuildTab(0);
  } else {
    UpdateDescriptionControls();
    // A negative index means no tab is open yet. An open tab stays as it is, except that tab 4 is
    // redrawn here.
    if (ActiveTabIndex() < 0) ShowGuildTab(0);
    else if (ActiveTabIndex() == 4) RefreshAlliance();
  }
  // Fresh members and logs are requested only through a component belonging to this client's
  // player; the texts above do not wait for them.
  if (guild->isLocalPlayer() || guild->isOwned()) {
    guild->CmdRequestMemberList();
    guild->CmdRequestLogs();
  }
}

// Looks up the guild itself, so the bank amounts can be redrawn without the rest of the page.
void GuildPanelUI::RefreshBankTexts() {
  PlayerGuildOnline* guild = FindLocalGuild();
  if (!guild) return;
  // Grouped as the current language writes amounts.
  const util::NumberCulture& culture = LocalizationManager::CurrentNumberCulture();
  if (auto* t = guildBankGoldText.Get()) t->text = util::ToText(guild->guildBankGold.Value(), "N0", culture);
  if (auto* t = guildBankPearlText.Get()) t->text = util::ToText(guild->guildBankPearl.Value(), "N0", culture);
}

void GuildPanelUI::ChangeTag() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || !changeTagInput.Get()) return;
  g->CmdChangeTag(Trimmed(changeTagInput.Get()));
  ScheduleRefresh(RefreshDelay);
}

void GuildPanelUI::ChangeName() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || !changeNameInput.Get()) return;
  g->CmdChangeName(Trimmed(changeNameInput.Get()));
  // Cleared once the name has been sent, whereas ChangeTag leaves its text in the field.
  changeNameInput->SetTextWithoutNotify("");
  ScheduleRefresh(RefreshDelay);
}

// One press, no confirmation: the server's refresh request turns the page.
void GuildPanelUI::LeaveGuild() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  g->CmdLeaveGuild();
  ShowNotice(GuildManagerOnline::L("GUILD_LEAVING", "Filodan çıkılıyor..."));
  ScheduleRefresh(RefreshDelay);
}

// ---- description ----

bool GuildPanelUI::DescriptionEditAllowed() {
  PlayerGuildOnline* g = FindLocalGuild();
  // Needs a guild and a rank above 0, the rank DemoteMember assigns, so officers and the leader
  // may edit.
  return g && g->guildId.Value() > 0 && g->guildRank.Value() > 0;
}

void GuildPanelUI::UpdateDescriptionControls() {
  PlayerGuildOnline* g = FindLocalGuild();
  // No guild component reads as id 0, so losing the guild also drops the stored text.
  const int32_t id = g ? g->guildId.Value() : 0;
  // The stored description belongs to one guild; another guild id drops it.
  if (id != descriptionGuildId_) {
    descriptionGuildId_ = id;
    description.clear();
  }
  const bool allowed = DescriptionEditAllowed();
  // Losing the rank in mid-edit closes the editor. This must precede RenderDescription, which
  // hides the text for as long as the flag is set.
  if (!allowed) editingDescription_ = false;
  if (ui::Button* edit = editDescriptionButton.Get()) {
    edit->Owner()->SetActive(allowed);
    // One button both opens and saves the edit, so its label follows the state.
    if (editingDescription_)
      SetCloneTexts(edit->Owner(), "GUILD_DESC_SAVE_BUTTON", "Kaydet");
    else
      SetCloneTexts(edit->Owner(), "GUILD_DESC_EDIT_BUTTON", "Açıklamayı Düzenle");
  }
  const bool editing = allowed && editingDescription_;
  if (ui::Button* cancel = cancelDescriptionButton.Get()) cancel->Owner()->SetActive(editing);
  if (ui::InputField* in = descriptionInput.Get()) in->Owner()->SetActive(editing);
  RenderDescription();
}

void GuildPanelUI::RenderDescription() {
  ui::Text* t = descriptionText.Get();
  if (!t) return;
  t->Owner()->SetActive(!editingDescription_);
  t->richText = false;  // written by guild officers: shown as they typed it
  const bool empty = description.empty();
  t->text = empty ? GuildManagerOnline::L("GUILD_DESC_EMPTY", "Henüz filo açıklaması yok.") : description;
  // Only the alpha changes: the placeholder is half transparent and the label keeps its own
  // colour.
  t->color.a = empty ? 0.5f : 1.0f;
}

void GuildPanelUI::OnEditDescriptionClicked() {
  ui::InputField* in = descriptionInput.Get();
  if (!DescriptionEditAllowed() || !in) return;
  // The first press opens the editor with the stored text; the next one, with the flag set, falls
  // through to saving.
  if (!editingDescription_) {
    editingDescription_ = true;
    in->SetTextWithoutNotify(description);
    // Activates the field's object, which is hidden outside editing, so it has to run before the
    // field takes focus.
    UpdateDescriptionControls();
    in->ActivateInputField();
    return;
  }
  // Stored locally as well as sent, so the page shows the new text at once rather than waiting for
  // the server.
  description = Trimmed(in);
  editingDescription_ = false;
  if (PlayerGuildOnline* g = FindLocalGuild()) g->CmdChangeDescription(description);
  UpdateDescriptionControls();
}

void GuildPanelUI::CancelDescriptionEdit() {
  // The stored description was never touched while typing, so the old text reappears and the next
  // edit starts from it.
  editingDescription_ = false;
  if (ui::InputField* in = descriptionInput.Get()) in->DeactivateInputField();
  UpdateDescriptionControls();
}

// ---- log list ----

void GuildPanelUI::ShowLogs() {
  engine::GameObject* parent = logRowsParent.Get() ? logRowsParent.Get() : logContent.Get();
  if (!parent || !logRowPrefab) return;
  // The log parent holds log rows only: it is emptied whole.
  std::vector<engine::GameObject*> old(parent->children().begin(), parent->children().end());
  // Walks a copy, because destroying a child changes the parent's own list.
  for (engine::GameObject* c : old) world().DestroyImmediate(c);
  for (const GuildLogSnapshot& line : logs) {  // newest first, as the server sends them
    // Left unmarked, since these rows are not removed through DestroyMarkedRows.
    engine::GameObject* row = MakeRow(logRowPrefab, parent, false);
    if (!row) return;
    EnsureRowHeight(row, 40);
    EnsureRowSpacing(row, 10);
    std::vector<ui::Text*> texts = row->GetComponentsInChildren<ui::Text>(true);
    // Looks for the named child first and otherwise takes the text at the given position: a row
    // without a "Member" child puts the name in texts[1]. Only that fallback pads date and name
    // with three spaces, to keep them off the text that follows. A position past the end is
    // skipped.
    auto put = [&](const char* child, size_t order, const std::string& value, bool padded) {
      if (engine::GameObject* c = row->FindChild(child))
        if (auto* t = c->GetComponent<ui::Text>()) return SetPlayerText(t, value);
      if (order < texts.size()) SetPlayerText(texts[order], padded ? value + "   " : value);
    };
    put("Date", 0, line.date, true);
    put("Member", 1, line.memberName, true);
    put("Process", 2, line.action, false);
  }
  // Runs after the loop so that the styling sees the finished set of rows.
  GuildPanelSkin::StyleLogRows(parent);
}

}  // namespace tdw
