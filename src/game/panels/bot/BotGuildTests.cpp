// The bot's guild tests: the application round trip between the guild window and the server
// over four bot processes (create, apply, check after a new login, cleanup), the probe of the
// window's rename controls, and the call for help with its server cooldown. They press the
// window's and the help button's real controls, or send the commands those controls send.
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/bot/BotTestRules.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/guild/GuildManagerOnline.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/GuildHelpButtonUI.h"
#include "game/panels/guild/GuildPanelUI.h"
#include "game/panels/guild/GuildSearchRowUI.h"
#include "game/panels/hud/WindowStack.h"
#include "game/panels/login_bonus/LoginBonusPanelUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "net/NetworkIdentity.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

namespace {

// "(x, y) size=(w, h)" of an element's anchored position and size, two decimals; "null"
// without the element.
std::string Pos(const engine::GameObject* g) {
  const auto* rt = g ? g->GetComponent<ui::RectTransform>() : nullptr;
  if (!rt) return g ? "(0.00, 0.00) size=(0.00, 0.00)" : "null";
  const engine::Vec2 size = rt->size();
  return fmt::format("({:.2f}, {:.2f}) size=({:.2f}, {:.2f})", rt->anchoredPosition.x, rt->anchoredPosition.y, size.x,
                     size.y);
}
template <class C>
const engine::GameObject* ObjectOf(const C* c) {
  return c ? &c->gameObject() : nullptr;
}

std::string FirstTextUnder(const engine::GameObject* g) {
  if (!g) return "null";
  const auto* text = g->GetComponentInChildren<ui::Text>(true);
  return text ? text->text : std::string();
}

// The window's search rows (inactive included, in hierarchy order) as the rules read them.
std::vector<BotTestRules::SearchRowView> RowViews(GuildPanelUI& panel) {
  std::vector<BotTestRules::SearchRowView> views;
  for (auto* row : panel.gameObject().GetComponentsInChildren<GuildSearchRowUI>(true)) {
    BotTestRules::SearchRowView v;
    v.tag = row->Result().guildTag;
    v.guildId = row->Result().guildId;
    if (const auto* cancel = row->cancelButton.Get()) {
      v.hasCancelButton = true;
      // The button's own state: the rows are read while the window may be closed.
      v.cancelActive = cancel->gameObject().activeSelf();
    }
    if (const auto* apply = row->applyButton.Get()) {
      v.hasApplyButton = true;
      v.applyActive = apply->gameObject().activeSelf();
      v.applyInteractable = apply->interactable;
    }
    if (const auto* caption = row->applyButtonText.Get()) v.applyCaption = caption->text;
    views.push_back(std::move(v));
  }
  return views;
}

}  // namespace

BotTestRules::RowsDescription Bot::DescribeRows(GuildPanelUI& panel) {
  return BotTestRules::DescribeRows(RowViews(panel), GuildManagerOnline::L("GUILD_SEARCH_CANCEL", "İptal Et"));
}

engine::Routine Bot::Search(engine::Handle<PlayerGuildOnline> guild, engine::Handle<GuildPanelUI> panel,
                            std::string keyword) {
  if (auto* p = panel.Get())
    for (auto* row : p->gameObject().GetComponentsInChildren<GuildSearchRowUI>(true)) world().Destroy(row->Owner());
  co_await engine::NextFrame();
  if (auto* g = guild.Get()) g->CmdSearchGuilds(keyword);
  const double deadline = world().time().unscaledTime + 8;
  auto rowsShown = [&] {
    auto* p = panel.Get();
    return p && !p->gameObject().GetComponentsInChildren<GuildSearchRowUI>(true).empty();
  };
  while (world().time().unscaledTime < deadline && !rowsShown()) co_await engine::NextFrame();
  // The rows take their final button states from the pending answer.
  co_await engine::WaitSeconds(0.5);
}

engine::Routine Bot::GuildTest(net::NetworkIdentity& me, std::string step) {
  engine::Handle<engine::GameObject> hero(me.Owner());
  co_await engine::WaitSeconds(6);
  auto* owner = hero.Get();
  engine::Handle<PlayerGuildOnline> guild(owner ? owner->GetComponent<PlayerGuildOnline>() : nullptr);
  const auto* profile = owner ? owner->GetComponent<PlayerShipProfileOnline>() : nullptr;
  engine::Handle<GuildPanelUI> panel(world().FindObjectOfType<GuildPanelUI>(true));
  G("step", step);
  G("account", profile ? profile->accountId.Value() : 0);
  G("panel_found", panel.Get() != nullptr);
  G("in_guild_before", guild.Get() ? guild->guildId.Value() : -1);
  if (!guild.Get() || !panel.Get()) {
    G("result", "ABORT no PlayerGuildOnline/GuildPanelUI");
    world().RequestQuit(ExitDone);
    co_return;
  }
  auto pending = [&] { return panel.Get() ? panel->pendingGuildId : 0; };
  auto describe = [&] { return panel.Get() ? DescribeRows(*panel) : BotTestRules::RowsDescription{}; };
  auto guildId = [&] { return guild.Get() ? guild->guildId.Value() : 0; };
  if (step == "create") {
    guild->CmdCreateGuild(std::string(TestGuildName), std::string(TestGuildTag));
    const double deadline = world().time().unscaledTime + 8;
    while (guildId() == 0 && world().time().unscaledTime < deadline) co_await engine::NextFrame();
    G("created_guild_id", guildId());
    G("created_tag", guild.Get() ? guild->guildTag.Value() : std::string());
  } else if (step == "apply") {
    co_await Search(guild, panel, std::string(TestGuildTag));
    G("rows_before_apply", describe().text);
    const int32_t target = panel.Get() ? BotTestRules::LastGuildWithTag(RowViews(*panel), TestGuildTag) : 0;
    G("apply_target", target);
    if (auto* g = guild.Get()) g->CmdApplyToGuild(target);
    co_await engine::WaitSeconds(3);
    G("pending_after_apply", pending());
    G("rows_after_apply", describe().text);
  } else if (step == "check") {
    G("pending_on_login", pending());
    co_await Search(guild, panel, "qqnomatchqq");
    auto d = describe();
    G("pending_after_unrelated_search", pending());
    G("rows_unrelated_search", d.text);
    G("cancel_row_unrelated_search", d.cancelGuildId);
    co_await Search(guild, panel, "");
    d = describe();
    G("pending_after_search", pending());
    G("rows_search", d.text);
    G("cancel_row_search", d.cancelGuildId);
    GuildSearchRowUI* cancelRow = nullptr;
    if (auto* p = panel.Get(); p && d.cancelRow >= 0) {
      auto rows = p->gameObject().GetComponentsInChildren<GuildSearchRowUI>(true);
      if (static_cast<size_t>(d.cancelRow) < rows.size()) cancelRow = rows[static_cast<size_t>(d.cancelRow)];
    }
    if (cancelRow) {
      // The cancel button, or the one button that switches between apply and cancel.
      if (auto* b = cancelRow->cancelButton.Get()) b->onClick.Invoke();
      else if (auto* a = cancelRow->applyButton.Get()) a->onClick.Invoke();
      co_await engine::WaitSeconds(3);
      G("pending_after_cancel_click", pending());
      G("rows_after_cancel_click", describe().text);
    } else {
      G("cancel_click", "NO CANCEL ROW TO CLICK");
    }
    co_await Search(guild, panel, "");
    G("server_pending_after_cancel", pending());
    G("rows_final", describe().text);
  } else if (step == "cleanup") {
    guild->CmdLeaveGuild();
    const double deadline = world().time().unscaledTime + 8;
    while (guildId() != 0 && world().time().unscaledTime < deadline) co_await engine::NextFrame();
    G("in_guild_after_leave", guildId());
  }
  G("done", step);
  co_await engine::WaitSeconds(1);
  world().RequestQuit(ExitDone);
}

void Bot::GuildNameUiProbe(net::NetworkIdentity&) {
  auto* panel = world().FindObjectOfType<GuildPanelUI>(true);
  if (!panel) {
    ev.Line("guildname_ui,no panel");
    return;
  }
  panel->Show();
  auto* nameInput = panel->changeNameInput.Get();
  auto* nameButton = panel->changeNameButton.Get();
  auto* tagInput = panel->changeTagInput.Get();
  auto* tagButton = panel->changeTagButton.Get();
  std::string placeholder = "null";
  if (nameInput)
    if (auto* text = dynamic_cast<const ui::Text*>(nameInput->placeholder.Get())) placeholder = text->text;
  const bool sameParent = nameInput && tagInput && nameInput->gameObject().parent() == tagInput->gameObject().parent();
  const std::string row =
      fmt::format("nameInput={} nameButton={} tagInput={} tagButton={} label='{}' placeholder='{}' tagLabel='{}' limit={} "
                  "sameParent={}",
                  Pos(ObjectOf(nameInput)), Pos(ObjectOf(nameButton)), Pos(ObjectOf(tagInput)), Pos(ObjectOf(tagButton)),
                  FirstTextUnder(ObjectOf(nameButton)), placeholder, FirstTextUnder(ObjectOf(tagButton)),
                  nameInput ? nameInput->characterLimit : -1, sameParent ? "True" : "False");
  ev.Line("guildname_ui," + BotRows::ValueText(row));
  if (nameInput && nameButton) {
    // As a leader renaming the guild: the window sends the rename with the trimmed text.
    nameInput->SetText("Sea Wolves");
    nameButton->onClick.Invoke();
  }
}

engine::Routine Bot::HelpCallBot(net::NetworkIdentity& me, std::string role) {
  engine::Handle<engine::GameObject> hero(me.Owner());
  auto E = this->E("help_");
  auto now = [&] { return world().time().unscaledTime; };
  const double buttonDeadline = now() + 60;
  while (!GuildHelpButtonUI::Instance(world()) && now() < buttonDeadline) co_await engine::WaitSeconds(0.5);
  auto button = [&]() -> ui::Button* {
    auto* help = GuildHelpButtonUI::Instance(world());
    return help ? help->ButtonComponent.Get() : nullptr;
  };
  if (!button()) {
    E("error", "button not created");
    co_return;
  }
  // The monthly login window and a new account's invite window open by themselves after login,
  // when the server's answers arrive, and would cover the screenshots: the open windows are
  // closed before each of them, newest first, as Escape closes them.
  auto shot = [&](const char* file) {
    if (auto* bonus = LoginBonusPanelUI::Instance()) bonus->Hide();
    if (auto* stack = world().FindObjectOfType<WindowStack>(true)) {
      stack->Refresh();
      for (int i = 0; i < 20 && stack->CloseTopmost(); ++i) stack->Refresh();
    }
    StartRoutine(Shot(file));
  };
  {
    const auto& g = button()->gameObject();
    const auto* rt = g.GetComponent<ui::RectTransform>();
    const engine::Vec2 pos = rt ? rt->anchoredPosition : engine::Vec2{};
    const engine::Vec2 size = rt ? rt->size() : engine::Vec2{};
    E("button", fmt::format("parent={} pos=({:.2f}, {:.2f}) size=({:.2f}, {:.2f}) active={}",
                            g.parent() ? g.parent()->name() : std::string(), pos.x, pos.y, size.x, size.y,
                            g.activeInHierarchy() ? "True" : "False"));
  }
  engine::Handle<PlayerGuildOnline> guild(hero.Get() ? hero->GetComponent<PlayerGuildOnline>() : nullptr);
  auto guildId = [&] { return guild.Get() ? guild->guildId.Value() : 0; };
  // Kept by the client handlers of the server's help-call result and of a mate's call.
  auto& texts = world().Service<GuildHelpTexts>();
  auto press = [&] {
    if (auto* b = button()) ClickUi(&b->gameObject());
  };
  std::string lastSeen;
  if (role == "caller") {
    const double guildDeadline = now() + 120;
    while (guildId() < 1 && now() < guildDeadline) co_await engine::WaitSeconds(0.5);
    co_await engine::WaitSeconds(6);
    texts.lastResult.clear();
    press();
    co_await engine::WaitSeconds(2);
    E("1_pressed", "result=" + texts.lastResult + " | button_interactable_after=" +
                       (button() && button()->interactable ? "True" : "False"));
    shot("help_caller.png");
    co_await engine::WaitSeconds(1);
    // Past the button, whose own cooldown would block a second press: the server's cooldown is
    // what answers this one.
    texts.lastResult.clear();
    if (auto* g = guild.Get()) g->CmdCallForHelp();
    co_await engine::WaitSeconds(1.5);
    E("2_second_call_server_cooldown", texts.lastResult);
  }
  const double listenUntil = now() + 90;
  while (now() < listenUntil) {
    if (texts.lastIncoming != lastSeen) {
      lastSeen = texts.lastIncoming;
      E("incoming", lastSeen + " | guildId=" + std::to_string(guildId()));
      co_await engine::WaitSeconds(0.8);
      shot("help_received.png");
    }
    co_await engine::WaitSeconds(0.25);
  }
  E("total_incoming", lastSeen.empty() ? std::string("NONE") : lastSeen);
  if (role == "watch" && guildId() < 1) {
    texts.lastResult.clear();
    press();
    co_await engine::WaitSeconds(2);
    E("no_guild_press", texts.lastResult);
  }
  E("done", role);
}

}  // namespace tdw
