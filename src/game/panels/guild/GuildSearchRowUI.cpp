/*
 * Fills one row of the guild search list and keeps its buttons in step with the player's pending
 * application. SetupSimple stores the result, finds the widgets, binds the clicks and ends in
 * RefreshButton, which can also be called alone when only the pending id changes. RefreshButton
 * compares that id with the stored result, so setup has to come first. A click sends a command
 * with the stored guild id and leaves pendingGuildId_ as it is; only RefreshButton writes it.
 */
#include "game/panels/guild/GuildSearchRowUI.h"

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "ui/Button.h"
#include "ui/Text.h"

namespace tdw {

namespace {

constexpr render::Color kRed{1, 0, 0, 1};
constexpr render::Color kGreen{0, 1, 0, 1};
constexpr render::Color kGrey{0.5f, 0.5f, 0.5f, 1};

// Depth-first, inactive objects included, in hierarchy order.
void Collect(engine::GameObject* go, std::vector<ui::Text*>& texts, std::vector<ui::Button*>& buttons,
             std::vector<ui::Text*>& inButtons, bool insideButton) {
  const bool isButton = go->GetComponent<ui::Button>() != nullptr;
  if (isButton) buttons.push_back(go->GetComponent<ui::Button>());
  // A text on a button or anywhere below one counts as its label. Kept apart, it cannot be taken
  // for the guild's name, tag or count in FallbackByOrder.
  if (auto* t = go->GetComponent<ui::Text>()) (insideButton || isButton ? inButtons : texts).push_back(t);
  for (engine::GameObject* child : go->children()) Collect(child, texts, buttons, inButtons, insideButton || isButton);
}

}  // namespace

void GuildSearchRowUI::SetupSimple(const GuildSearchResult& result, PlayerGuildOnline* localGuild,
                                   int32_t pendingGuildId, GuildPanelUI* panel) {
  result_ = result;
  localGuild_ = localGuild;
  panel_ = panel;
  // Must precede the click binding: TwoButtonMode depends on whether cancelButton has been found.
  ResolveReferences();
  if (auto* t = guildNameText.Get()) t->text = result.guildName;
  if (auto* t = guildTagText.Get()) t->text = "[" + result.guildTag + "]";
  if (auto* t = memberCountText.Get()) t->text = std::to_string(result.memberCount) + "/" + std::to_string(GuildCap);
  // Guild names and tags are other players' words: never markup.
  for (ui::Text* t : {guildNameText.Get(), guildTagText.Get()})
    if (t) t->richText = false;
  if (auto* b = applyButton.Get()) {
    // Without this, a second setup of the same row would stack listeners and one press would send
    // several commands.
    b->onClick.RemoveAllListeners();
    if (TwoButtonMode())
      b->onClick.AddListener([this] { OnApplyClicked(); });
    else
      b->onClick.AddListener([this] { OnButtonClicked(); });
  }
  if (auto* b = cancelButton.Get()) {
    b->onClick.RemoveAllListeners();
    b->onClick.AddListener([this] { OnCancelClicked(); });
  }
  RefreshButton(pendingGuildId);
}

void GuildSearchRowUI::ResolveReferences() {
  engine::GameObject* go = Owner();
  auto textOf = [go](const char* name) -> ui::Text* {
    engine::GameObject* c = go->FindChild(name);
    return c ? c->GetComponent<ui::Text>() : nullptr;
  };
  auto buttonOf = [go](const char* name) -> ui::Button* {
    engine::GameObject* c = go->FindChild(name);
    return c ? c->GetComponent<ui::Button>() : nullptr;
  };
  if (!guildNameText.Get()) guildNameText = textOf("Name");
  if (!guildTagText.Get()) guildTagText = textOf("Tag");
  if (!memberCountText.Get()) memberCountText = textOf("MemberNumber");
  if (!applyButton.Get()) applyButton = buttonOf("ApplyButton");
  if (!cancelButton.Get()) cancelButton = buttonOf("CancelButton");
  if (!applyButtonText.Get() && applyButton.Get())
    applyButtonText = applyButton->Owner()->GetComponentInChildren<ui::Text>(true);
  // A missing cancel button does not trigger the fallback, since its absence is what selects the
  // one-button mode.
  if (!guildNameText.Get() || !guildTagText.Get() || !memberCountText.Get() || !applyButton.Get()) FallbackByOrder();
}

void GuildSearchRowUI::FallbackByOrder() {
  std::vector<ui::Text*> texts, inButtons;
  std::vector<ui::Button*> buttons;
  // Starting at the children leaves out the row object itself, so a button on it is neither chosen
  // as apply nor turns every text into a label.
  for (engine::GameObject* child : Owner()->children()) Collect(child, texts, buttons, inButtons, false);
  size_t next = 0;
  // With all three slots empty, the first three texts become name, tag and count in that order.
  // With only two texts the count stays empty, and SetupSimple skips it.
  for (engine::Handle<ui::Text>* slot : {&guildNameText, &guildTagText, &memberCountText})
    if (!slot->Get() && next < texts.size()) *slot = texts[next++];
  if (!applyButton.Get() && !buttons.empty()) applyButton = buttons.front();
  if (!applyButtonText.Get() && applyButton.Get())
    applyButtonText = applyButton->Owner()->GetComponentInChildren<ui::Text>(true);
}

void GuildSearchRowUI::RefreshButton(int32_t pendingGuildId) {
  pendingGuildId_ = pendingGuildId;
  // Zero means no application is open. For a row of guild 7, pending 7 gives pendingHere, 9 gives
  // openElsewhere, and 0 gives neither.
  const bool pendingHere = pendingGuildId != 0 && pendingGuildId == result_.guildId;
  const bool openElsewhere = pendingGuildId != 0 && !pendingHere;
  ui::Button* apply = applyButton.Get();
  if (TwoButtonMode()) {
    if (apply) {
      apply->Owner()->SetActive(!pendingHere);
      apply->interactable = pendingGuildId == 0;
    }
    // TwoButtonMode has just shown that cancelButton is set, so it needs no check here.
    cancelButton->Owner()->SetActive(pendingHere);
    // Undoes the disabling in OnCancelClicked.
    cancelButton->interactable = true;
    return;
  }
  if (!apply) return;
  // Stays pressable while the application is pending here, because the next press cancels it.
  apply->interactable = !openElsewhere;
  if (auto* label = applyButtonText.Get())
    label->text = pendingHere ? GuildManagerOnline::L("GUILD_SEARCH_CANCEL", "İptal Et")
                              : GuildManagerOnline::L("GUILD_SEARCH_APPLY", "Başvur");
  apply->colors.normalColor = pendingHere ? kRed : openElsewhere ? kGrey : kGreen;
}

void GuildSearchRowUI::OnApplyClicked() {
  auto* guild = localGuild_.Get();
  if (!guild) return;
  guild->CmdApplyToGuild(result_.guildId);
  // Stops repeated presses until RefreshButton decides the state again.
  if (auto* b = applyButton.Get()) b->interactable = false;
}

void GuildSearchRowUI::OnCancelClicked() {
  auto* guild = localGuild_.Get();
  if (!guild) return;
  guild->CmdCancelApplication(result_.guildId);
  if (auto* b = cancelButton.Get()) b->interactable = false;
}

// The decision follows the server's pending application, not the label: a label drawn before
// a language switch would otherwise turn a cancel press into a second application.
void GuildSearchRowUI::OnButtonClicked() {
  auto* guild = localGuild_.Get();
  if (!guild) return;
  if (pendingGuildId_ != 0 && pendingGuildId_ == result_.guildId) {
    guild->CmdCancelApplication(result_.guildId);
    return;
  }
  guild->CmdApplyToGuild(result_.guildId);
  if (auto* b = applyButton.Get()) {
    b->interactable = false;
    // Colours the button ahead of the answer; the label and the colour are both set again by the
    // next RefreshButton.
    b->colors.normalColor = kRed;
  }
}

}  // namespace tdw
