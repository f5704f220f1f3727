// The members tab: the member rows with the buttons the player's rank allows, the
// application rows, and the two-press handover of the leadership. The server checks every
// rank rule again; the buttons only spare pointless commands.
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelFields.h"
#include "game/panels/guild/GuildPanelSkin.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/LayoutRebuilder.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

using guildpanel::SetPlayerText;

namespace {

// Null means either that FindChild knows no such child or that the child carries no Text.
ui::Text* TextOf(engine::GameObject* row, const char* name) {
  engine::GameObject* c = row->FindChild(name);
  return c ? c->GetComponent<ui::Text>() : nullptr;
}
ui::Button* ButtonOf(engine::GameObject* row, const char* name) {
  engine::GameObject* c = row->FindChild(name);
  return c ? c->GetComponent<ui::Button>() : nullptr;
}
// A list that is too short falls back entry by entry: with two widths set, index 2 gives the
// fallback while 0 and 1 keep their own values.
float Entry(const std::vector<float>& list, size_t i, float fallback) { return i < list.size() ? list[i] : fallback; }
// Without a sprite the button keeps the look its template gave it. White keeps a tint left on the
// image from colouring the new sprite.
void ShowIcon(ui::Button* b, const std::shared_ptr<render::Sprite>& sprite) {
  if (!b || !sprite) return;
  if (auto* img = b->Owner()->GetComponent<ui::Image>()) {
    img->sprite = sprite;
    img->color = render::Color::White();
  }
}
std::vector<ui::Button*> ButtonsOf(engine::GameObject* row) { return row->GetComponentsInChildren<ui::Button>(true); }

}  // namespace

// The two lists are independent: one without its content or its row template is skipped and the
// other is still drawn.
void GuildPanelUI::DrawMemberList() {
  if (memberContent.Get() && memberRowPrefab) DrawMemberRows(ResolveScrollContent(memberContent.Get()));
  if (applicationContent.Get() && applicationRowPrefab) DrawApplicationRows(ResolveScrollContent(applicationContent.Get()));
}

// FindChild is tried first, then the whole subtree, where the first StatusIcon wins. The row
// itself is skipped there, so a row of that name is not taken for its own icon.
void GuildPanelUI::ApplyMemberStatusIcon(engine::GameObject* row, bool isOnline) {
  engine::GameObject* icon = row->FindChild("StatusIcon");
  if (!icon)
    for (ui::RectTransform* rt : row->GetComponentsInChildren<ui::RectTransform>(true))
      if (rt->Owner() != row && rt->Owner()->name() == "StatusIcon") {
        icon = rt->Owner();
        break;
      }
  if (!icon) return;
  if (auto* img = icon->GetComponent<ui::Image>()) {
    img->sprite = isOnline ? onlineStatusIcon : offlineStatusIcon;
    // With no sprite for the state the image is switched off, though its object is still activated
    // below.
    img->SetEnabled(img->sprite != nullptr);
    if (img->sprite) img->color = render::Color::White();
  }
  icon->SetActive(true);
}

void GuildPanelUI::DrawMemberRows(engine::GameObject* content) {
  EnsureScrollContentLayout(content);
  DestroyMarkedRows(content);
  PlayerGuildOnline* guild = FindLocalGuild();
  const int32_t me = LocalAccountId();
  // Without a local guild the viewer counts as rank 0, which leaves kick disabled and the rank and
  // demote buttons hidden.
  const int32_t myRank = guild ? guild->guildRank.Value() : 0;
  for (const GuildMemberSnapshot& m : members) {
    engine::GameObject* row = MakeRow(memberRowPrefab, content);
    if (!row) break;
    EnsureRowSpacing(row, 10);
    const auto rank = static_cast<int32_t>(m.rank);
    const bool own = m.accountId == me;
    const int32_t id = m.accountId;
    SetPlayerText(TextOf(row, "Rank"), RankName(rank));
    SetPlayerText(TextOf(row, "Name"), m.playerName);
    SetPlayerText(TextOf(row, "Level"), std::to_string(m.level));
    ApplyMemberStatusIcon(row, m.isOnline);

    ui::Button* kick = ButtonOf(row, "KickButton");
    if (kick) {
      kick->Owner()->SetActive(!own);
      // The comparison is strict: a viewer of rank 1 can kick rank 0 but not another 1, a viewer
      // of rank 2 can kick both, and rank 0 can kick nobody.
      kick->interactable = myRank > 0 && rank < myRank;
      if (kick->interactable) {
        kick->onClick.RemoveAllListeners();
        // The id is held by value, since the press comes after this loop has ended and members may
        // have been replaced by then. The guild component is looked up again for the same reason.
        kick->onClick.AddListener([this, id] {
          if (PlayerGuildOnline* g = FindLocalGuild()) {
            g->CmdKickMember(id);
            ScheduleRefresh(RefreshDelay);
          }
        });
      }
    }
    ui::Button* rankButton = ButtonOf(row, "RankButton");
    if (rankButton) {
      // One button serves two steps, and RankAction tells them apart: rank 0 is promoted, rank 1
      // is offered the leadership.
      const bool show = myRank == 2 && !own && (rank == 0 || rank == 1);
      rankButton->Owner()->SetActive(show);
      rankButton->interactable = show;
      if (promoteToOfficerIcon) ShowIcon(rankButton, promoteToOfficerIcon);
      if (show) {
        rankButton->onClick.RemoveAllListeners();
        // The snapshot is copied whole, so RankAction decides by the rank the member had when the
        // row was drawn.
        rankButton->onClick.AddListener([this, m] { RankAction(m); });
      }
    }
    ui::Button* demote = nullptr;
    if (myRank == 2 && rankButton) {
      demote = ButtonOf(row, "DemoteButton");
      if (!demote) {
        // A template without one gets a copy of its rank button right after it.
        const util::Json* kids = util::FindMember(*memberRowPrefab, "children");
        // This reads the template's JSON, not the built row, and looks at direct children alone; a
        // rank button nested deeper yields no demote button.
        if (kids && kids->is_array())
          for (const util::Json& k : *kids)
            if (util::GetOr(k, "name", "") == "RankButton") {
              util::Json copy = k;
              // The name is changed on a copy, so the shared template stays as it is.
              // StyleMemberRows later finds the built button by this name.
              copy["name"] = "DemoteButton";
              MarketTree::Named named;
              if (engine::GameObject* clone = MarketTree::Build(world(), copy, row, named)) {
                clone->SetSiblingIndex(rankButton->Owner()->GetSiblingIndex() + 1);
                demote = clone->GetComponent<ui::Button>();
              }
              break;
            }
      }
      if (demote) {
        const bool show = !own && rank == 1;
        demote->onClick.RemoveAllListeners();
        demote->Owner()->SetActive(show);
        demote->interactable = show;
        if (demoteToMemberIcon) ShowIcon(demote, demoteToMemberIcon);
        if (show)
          demote->onClick.AddListener([this, id] {
            if (PlayerGuildOnline* g = FindLocalGuild()) {
              g->CmdChangeMemberRank(id, 0);
              ScheduleRefresh(RefreshDelay);
            }
          });
      }
    } else if (ui::Button* unused = ButtonOf(row, "DemoteButton")) {
      // A template may bring its own demote button, which must not show to a viewer below rank 2.
      unused->Owner()->SetActive(false);
    }

    // A missing control becomes a null entry instead of being left out, so the parallel lists
    // below stay aligned column by column.
    auto ownerOf = [](auto* c) -> engine::GameObject* { return c ? c->Owner() : nullptr; };
    engine::GameObject* status = row->FindChild("StatusIcon");
    // The icon lists are not in column order: entry 0 is the status icon, 1 the rank and demote
    // buttons, 2 the kick button, although kick stands before rank in the row.
    const float rankWidth = Entry(memberIconColumnWidths, 1, 30), rankHeight = Entry(memberIconColumnHeights, 1, 22);
    // Seven columns in four parallel lists, so a new column needs an entry in each. With the
    // values MembersPage sets, the widths are 80, 150, 40, 14, 26, 26 and, if there is a demote
    // button, 26 more.
    LayoutRowColumns(row,
                     {ownerOf(TextOf(row, "Rank")), ownerOf(TextOf(row, "Name")), ownerOf(TextOf(row, "Level")), status,
                      ownerOf(kick), ownerOf(rankButton), ownerOf(demote)},
                     {Entry(memberColumnPixelWidths, 0, 55), Entry(memberColumnPixelWidths, 1, 115),
                      Entry(memberColumnPixelWidths, 2, 35), Entry(memberIconColumnWidths, 0, 20),
                      Entry(memberIconColumnWidths, 2, 30), rankWidth, demote ? rankWidth : 0.f},
                     {0, 0, 0, Entry(memberIconColumnHeights, 0, 20), Entry(memberIconColumnHeights, 2, 22), rankHeight,
                      rankHeight},
                     {0, 0, 0, Entry(memberIconColumnGaps, 0, 10), Entry(memberIconColumnGaps, 1, 10),
                      demote ? 4.f : 0.f, 0});
  }
  // Styling adds RowPad to the x each child has at that moment, so it belongs after the row
  // layout.
  GuildPanelSkin::StyleMemberRows(content);
  if (auto* rt = ui::RectTransform::Of(content)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// Rows are read by position, not by name: the first two texts outside buttons are name and level,
// the first two buttons accept and reject. Reordering the template's children swaps their roles.
void GuildPanelUI::DrawApplicationRows(engine::GameObject* content) {
  EnsureScrollContentLayout(content);
  DestroyMarkedRows(content);
  PlayerGuildOnline* guild = FindLocalGuild();
  const bool manage = guild && guild->guildRank.Value() > 0;
  for (const GuildMemberSnapshot& a : applications) {
    engine::GameObject* row = MakeRow(applicationRowPrefab, content);
    if (!row) break;
    EnsureRowSpacing(row, 10);
    std::vector<ui::Text*> texts;
    for (ui::Text* t : row->GetComponentsInChildren<ui::Text>(true)) {
      bool inButton = false;
      // Climbs from the text to the row, the row itself excluded; a Button on the way marks the
      // text as a caption, which must not be overwritten with a name or level.
      for (engine::GameObject* p = t->Owner(); p && p != row; p = p->parent()) inButton |= p->GetComponent<ui::Button>() != nullptr;
      if (!inButton) texts.push_back(t);
    }
    if (texts.size() > 0) SetPlayerText(texts[0], a.playerName);
    if (texts.size() > 1) SetPlayerText(texts[1], std::to_string(a.level));
    std::vector<ui::Button*> buttons = ButtonsOf(row);
    const int32_t id = a.accountId;
    // Both buttons are needed. With one button, or without the rank, whatever buttons exist are
    // disabled and get no listener.
    if (manage && buttons.size() >= 2) {
      buttons[0]->onClick.AddListener([this, id] {
        if (PlayerGuildOnline* g = FindLocalGuild()) {
          g->CmdAcceptApplication(id);
          ScheduleRefresh(RefreshDelay);
        }
      });
      buttons[1]->onClick.AddListener([this, id] {
        if (PlayerGuildOnline* g = FindLocalGuild()) {
          g->CmdRejectApplication(id);
          ScheduleRefresh(RefreshDelay);
        }
      });
    } else {
      for (ui::Button* b : buttons) b->interactable = false;
    }
    auto at = [](const auto& list, size_t i) -> engine::GameObject* { return i < list.size() ? list[i]->Owner() : nullptr; };
    LayoutRowColumns(row, {at(texts, 0), at(texts, 1), at(buttons, 0), at(buttons, 1)}, applicationColumnPixelWidths, {}, {});
  }
  GuildPanelSkin::StyleApplicationRows(content);
  if (auto* rt = ui::RectTransform::Of(content)) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

// A member is made officer at once; an officer takes over the lead only on a second press
// within a few seconds of real time, so a slip never hands the guild away.
void GuildPanelUI::RankAction(const GuildMemberSnapshot& member) {
  PlayerGuildOnline* g = FindLocalGuild();
  if (!g) return;
  if (member.rank == GuildRank::Member) {
    g->CmdChangeMemberRank(member.accountId, 1);
    ScheduleRefresh(RefreshDelay);
    return;
  }
  // Any other rank, such as the leader's, has no further step.
  if (member.rank != GuildRank::Officer) return;
  // Unscaled time keeps running when the game is slowed or paused, so the confirmation still
  // expires.
  const double now = world().time().unscaledTime;
  // The press counts as confirmation if it is for the same member and not past the deadline. A
  // press on another officer, or one too late, falls through and arms anew.
  if (armedLeaderTransferId_ == member.accountId && now <= armedLeaderTransferUntil_) {
    // Disarmed before the command goes out, so a third press has to start over with the notice.
    armedLeaderTransferId_ = 0;
    g->CmdTransferLeadership(member.accountId);
    ScheduleRefresh(RefreshDelay);
    return;
  }
  // There is one slot for the whole panel: arming a second officer drops the first.
  armedLeaderTransferId_ = member.accountId;
  armedLeaderTransferUntil_ = now + TransferConfirmSeconds;
  // The notice line reads markup: the name goes in escaped.
  ShowNotice(util::Format(
      GuildManagerOnline::L("GUILD_LEADER_TRANSFER_CONFIRM", "Liderliği {0} adlı oyuncuya devretmek için tekrar bas."),
      ui::RichText::Escape(member.playerName)));
}

}  // namespace tdw
