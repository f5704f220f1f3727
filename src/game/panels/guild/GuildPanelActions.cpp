// The guild window's controls: each sends one command of the local player's guild component
// after the few checks the window can make itself; the server judges the rest.
#include <charconv>
#include <string>

#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "ui/InputField.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

// Seconds handed to ScheduleRefresh after a command, so that the redraw comes after the server has
// had time to answer.
constexpr double kRefreshDelay = 0.5;
constexpr double kRelationRefreshDelay = 0.3;
constexpr double kTransferConfirmSeconds = 4.0;

// A missing field and one holding only blanks both give an empty string, so callers need to test
// only empty().
std::string Trimmed(const ui::InputField* f) {
  if (!f) return {};
  const std::string& s = f->text();
  const size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t\r\n");
  // Both ends are inclusive, hence the + 1: for "  ab " b is 2 and e is 3, giving length 2.
  return s.substr(b, e - b + 1);
}

// A whole number, 0 when the field is empty, unreadable or missing.
template <class T>
T WholeNumber(const ui::InputField* f) {
  const std::string s = Trimmed(f);
  T v = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be read: "12a", "+5" and a number too large for T all give 0. A minus sign
  // is accepted, so callers test for <= 0 rather than for 0.
  return ec == std::errc{} && ptr == s.data() + s.size() ? v : 0;
}

}  // namespace

void GuildPanelUI::SearchGuild() {
  // An empty text is sent as well; the window does not filter it.
  if (auto* g = FindLocalGuild()) g->CmdSearchGuilds(Trimmed(searchInput.Get()));
}

void GuildPanelUI::CreateGuild() {
  PlayerGuildOnline* g = FindLocalGuild();
  // A missing local guild component is reported on the page here, where the other controls just
  // return.
  if (!g) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_PLAYER_NOT_FOUND", "Oyuncu bulunamadı."));
  const std::string name = Trimmed(createNameInput.Get());
  const std::string tag = Trimmed(createTagInput.Get());
  // Name comes before tag, so with both blank the player sees the name message first.
  if (name.empty()) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_NAME_EMPTY", "Filo adı boş olamaz."));
  if (tag.empty()) return SetNoGuildStatus(GuildManagerOnline::L("GUILD_TAG_EMPTY", "Filo tagı boş olamaz."));
  g->CmdCreateGuild(name, tag);
  SetNoGuildStatus(GuildManagerOnline::L("GUILD_REQUEST_SENT", "İstek gönderildi..."));
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::LeaveGuild() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  g->CmdLeaveGuild();
  ShowNotice(GuildManagerOnline::L("GUILD_LEAVING", "Filodan çıkılıyor..."));
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::ChangeTag() {
  PlayerGuildOnline* g = FindLocalGuild();
  // The field itself is checked too, because Trimmed would turn a missing one into an empty tag
  // and the command would still go out.
  if (!g || !changeTagInput.Get()) return;
  g->CmdChangeTag(Trimmed(changeTagInput.Get()));
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::ChangeName() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || !changeNameInput.Get()) return;
  g->CmdChangeName(Trimmed(changeNameInput.Get()));
  changeNameInput->SetTextWithoutNotify("");
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::Donate() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  const int64_t gold = WholeNumber<int64_t>(donateGoldInput.Get());
  const int64_t pearl = WholeNumber<int64_t>(donatePearlInput.Get());
  // One positive amount is enough: 100 gold with a blank pearl field sends (100, 0).
  if (gold <= 0 && pearl <= 0) return ShowNotice("Miktar gir.");
  g->CmdDonate(gold, pearl);
}

void GuildPanelUI::PayMember() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  const int32_t id = WholeNumber<int32_t>(payMemberIdInput.Get());
  const int64_t gold = WholeNumber<int64_t>(payGoldInput.Get());
  // Blank or unreadable input arrives here as 0, so the same test catches it.
  if (!payGoldInput.Get() || id <= 0 || gold <= 0) return ShowNotice("ID ve miktar gir.");
  g->CmdPayMember(id, gold);
}

void GuildPanelUI::SetTax() {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  // A missing field sends 5, whereas a field that exists but is blank sends 0.
  g->CmdSetTax(taxPercentInput.Get() ? WholeNumber<int32_t>(taxPercentInput.Get()) : 5);
}

void GuildPanelUI::SetRelation(bool isFriend) {
  PlayerGuildOnline* g = FindLocalGuild();
  const std::string tag = Trimmed(relationTagInput.Get());
  if (!g || tag.empty()) return;
  g->CmdSetRelation(tag, isFriend);
  ScheduleRefresh(kRelationRefreshDelay);
}

// Takes the typed tag down the same path as a direct RemoveRelation call, which ignores an empty
// one.
void GuildPanelUI::NeutralPressed() { RemoveRelation(Trimmed(neutralTagInput.Get())); }

void GuildPanelUI::RemoveRelation(const std::string& tag) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || tag.empty()) return;
  g->CmdRemoveRelation(tag);
  ScheduleRefresh(kRelationRefreshDelay);
}

void GuildPanelUI::KickMember(int32_t accountId) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  g->CmdKickMember(accountId);
  ScheduleRefresh(kRefreshDelay);
}

// A member is made officer at once; an officer takes over the lead only on a second press
// within a few seconds of real time, so a slip never hands the guild away.
void GuildPanelUI::RankPressed(const GuildMemberSnapshot& member) {
  PlayerGuildOnline* g = FindLocalGuild();
  // The local player must hold rank 2, the same condition DemoteMember sets.
  if (!g || g->guildRank.Value() != 2) return;
  if (member.rank == GuildRank::Member) {
    g->CmdChangeMemberRank(member.accountId, 1);
    ScheduleRefresh(kRefreshDelay);
    return;
  }
  if (member.rank != GuildRank::Officer) return;
  const double now = world().time().unscaledTime;
  // The press must name the same officer and come in time. Armed at 10.0, a press at 14.0 still
  // counts, while one at 14.1 only arms again until 18.1. Pressing another officer in between
  // moves the arming to that one, so the first needs two presses again.
  if (armedLeaderTransferId_ == member.accountId && now <= armedLeaderTransferUntil_) {
    // Disarmed before sending, so a further press starts a new confirmation instead of repeating
    // the transfer.
    armedLeaderTransferId_ = 0;
    g->CmdTransferLeadership(member.accountId);
    ScheduleRefresh(kRefreshDelay);
    return;
  }
  // There is one armed slot for the whole window; writing it replaces any earlier target.
  armedLeaderTransferId_ = member.accountId;
  armedLeaderTransferUntil_ = now + kTransferConfirmSeconds;
  ShowNotice(util::Format(
      GuildManagerOnline::L("GUILD_LEADER_TRANSFER_CONFIRM", "Liderliği {0} adlı oyuncuya devretmek için tekrar bas."),
      member.playerName));
}

void GuildPanelUI::DemoteMember(int32_t accountId) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g || g->guildRank.Value() != 2) return;
  // Rank 0 undoes the rank 1 that RankPressed grants, and like that promotion it takes a single
  // press.
  g->CmdChangeMemberRank(accountId, 0);
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::AcceptApplication(int32_t applicantId) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  // The row is not removed here: the list is left to the scheduled refresh, so it follows what the
  // server decided.
  g->CmdAcceptApplication(applicantId);
  ScheduleRefresh(kRefreshDelay);
}

void GuildPanelUI::RejectApplication(int32_t applicantId) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  g->CmdRejectApplication(applicantId);
  ScheduleRefresh(kRefreshDelay);
}

}  // namespace tdw
