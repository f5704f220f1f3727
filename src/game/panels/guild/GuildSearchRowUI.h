#pragma once
// One row of the guild search list: the guild's name, tag and member count, with apply and
// cancel. A row with a "CancelButton" child has two buttons; otherwise its one button switches
// between apply and cancel. The row sends the command; the server's answer redraws it.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/common/GameMessages.h"

namespace tdw::ui {
class Button;
class Text;
}  // namespace tdw::ui

namespace tdw {

class GuildPanelUI;
class PlayerGuildOnline;

class GuildSearchRowUI : public engine::Component {
 public:
  static constexpr int32_t GuildCap = 30;

  engine::Handle<ui::Text> guildNameText, guildTagText, memberCountText, applyButtonText;
  engine::Handle<ui::Button> applyButton, cancelButton;

  bool TwoButtonMode() const { return cancelButton.Get() != nullptr; }
  const GuildSearchResult& Result() const { return result_; }
  int32_t PendingGuildId() const { return pendingGuildId_; }

  void SetupSimple(const GuildSearchResult& result, PlayerGuildOnline* localGuild, int32_t pendingGuildId,
                   GuildPanelUI* panel);
  void RefreshButton(int32_t pendingGuildId);

  void OnApplyClicked();
  void OnCancelClicked();
  void OnButtonClicked();

 private:
  void ResolveReferences();
  void FallbackByOrder();

  GuildSearchResult result_;
  engine::Handle<PlayerGuildOnline> localGuild_;
  engine::Handle<GuildPanelUI> panel_;
  int32_t pendingGuildId_ = 0;
};

}  // namespace tdw
