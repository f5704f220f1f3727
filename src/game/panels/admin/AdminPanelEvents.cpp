// The admin window's code-built tabs and its events page: the switchable world events with
// their state and time left, started for a number of days or stopped; the clash multipliers per
// ammunition; the invaders raid, the clash switch and an event's running time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminEventViewEvents.h"
#include "game/admin/AdminEvents.h"
#include "game/admin/AdminSystem.h"
#include "game/panels/admin/AdminPanelLayout.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "game/panels/admin/EventDurationPrompt.h"
#include "game/panels/common/RankingPanelSkin.h"
#include "game/panels/market/MarketTree.h"
#include "ui/Button.h"
#include "ui/Dropdown.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using namespace AdminLayout;

namespace {

// A sibling of the template under that name, or a copy of the template next to it.
ui::Button* CloneMenuButton(AdminPanelUI& panel, ui::Button* templ, const char* name, void (AdminPanelUI::*opener)(),
                            const std::string& caption) {
  // Looking for a sibling first means that a second build takes up the existing button instead of
  // adding a twin. A template without a parent gives neither a sibling nor a copy, and the result
  // is null.
  GameObject* parent = templ->Owner()->parent();
  GameObject* go = parent ? parent->FindChild(name) : nullptr;
  if (!go) go = panel.CloneNode(templ->Owner()->name(), name, parent);
  auto* b = go ? go->GetComponent<ui::Button>() : nullptr;
  if (!b) return nullptr;
  AdminPanelUI::StripLocalized(go);
  // A copy may bring the template's listeners and a reused button its own opener from before;
  // clearing first leaves exactly one opener per click.
  b->onClick.RemoveAllListeners();
  b->onClick.AddListener(panel.Bind(opener));
  SetButtonText(b, caption);
  return b;
}

}  // namespace

// Adds the four tabs and their pages, fills the pages, then subscribes to the replies that feed
// the events page. The order matters: the page builders shown here read the page handles and
// return without a word when these are still empty.
void AdminPanelUI::BuildNewTabs() {
  uiFont = RankingPanelSkin::FontOf(Owner());
  // The players tab stands in when there is no punishments tab. With neither, the method ends
  // before any page or subscription is made.
  ui::Button* templ = punishmentsButton.Get() ? punishmentsButton.Get() : playersButton.Get();
  if (!templ) return;
  // Each new tab goes after the one before it, so the four keep their order below the template.
  ui::Button* after = templ;
  auto tab = [&](const char* name, const char* key, const char* fallback, void (AdminPanelUI::*opener)()) {
    ui::Button* b = CloneMenuButton(*this, templ, name, opener, Lz(key, fallback));
    // A sibling index means something only under one parent, hence the comparison. The anchor
    // moves on only when a tab was made, so a failed one leaves no gap: with the template at 4 and
    // the second tab missing, the others land at 5, 6 and 7.
    if (b && after && b->Owner()->parent() == after->Owner()->parent())
      b->Owner()->SetSiblingIndex(after->Owner()->GetSiblingIndex() + 1);
    if (b) after = b;
    return b;
  };
  eventsButton = tab("EventsButton", "ADMIN_TAB_EVENTS", "Etkinlikler", &AdminPanelUI::OpenEvents);
  blackMarketButton = tab("BlackMarketButton", "ADMIN_TAB_BLACKMARKET", "Karaborsa", &AdminPanelUI::OpenBlackMarket);
  vipMarketButton = tab("VipMarketButton", "ADMIN_TAB_VIPMARKET", "VIP Market", &AdminPanelUI::OpenVipMarket);
  announceButton = tab("AnnounceButton", "ADMIN_TAB_ANNOUNCE", "Duyuru", &AdminPanelUI::OpenAnnounce);
  // A page is made only if the window has no child of that name; otherwise the handle keeps
  // whatever it already held.
  if (!Owner()->FindChild("EventsPage")) eventsPage = MakePage(*this, "EventsPage");
  if (!Owner()->FindChild("BlackMarketPage")) blackMarketPage = MakePage(*this, "BlackMarketPage");
  if (!Owner()->FindChild("VipMarketPage")) vipMarketPage = MakePage(*this, "VipMarketPage");
  if (!Owner()->FindChild("AnnouncePage")) announcePage = MakePage(*this, "AnnouncePage");
  // The pages follow the punishments page in this order.
  GameObject* prev = punishmentsPage.Get();
  // Missing pages are skipped without losing the anchor. Without a punishments page the first page
  // found stays where it is and the rest line up behind it.
  for (GameObject* page : {eventsPage.Get(), blackMarketPage.Get(), vipMarketPage.Get(), announcePage.Get()}) {
    if (!page) continue;
    if (prev && prev->parent() == page->parent()) page->SetSiblingIndex(prev->GetSiblingIndex() + 1);
    prev = page;
  }
  BuildEventsPage();
  BuildMarketPage(false);
  BuildMarketPage(true);
  BuildAnnouncePage();
  engine::World& w = world();
  // These handlers hold a bare this, unlike the button lambdas that go through a Handle, so the
  // subscriptions must not outlive the panel.
  subscriptions_.push_back(ViewEvent<AdminEventsShown>::Subscribe(
      w, [this](const AdminEventsShown& e) { ReceiveEvents(e.keys, e.active, e.secondsLeft); }));
  subscriptions_.push_back(ViewEvent<AdminClashStatusShown>::Subscribe(w, [this](const AdminClashStatusShown& e) {
    ReceiveClashStatus(e.enabled, e.ammoIds, e.ammoNames, e.npcMults, e.playerMults);
  }));
  subscriptions_.push_back(ViewEvent<AdminInvadersStatusShown>::Subscribe(
      w, [this](const AdminInvadersStatusShown& e) { ReceiveInvadersStatus(e.on, e.shipName, e.day); }));
}

// Lays out the events page once, with EventsList as the mark that it is done. The rows and
// dropdown options stay empty here; ReceiveEvents and ReceiveClashStatus fill them when the
// replies arrive.
void AdminPanelUI::BuildEventsPage() {
  GameObject* page = eventsPage.Get();
  if (!page || page->FindChild("EventsList")) return;
  PageTitle(*this, page, Lz("ADMIN_TITLE_EVENTS", "Etkinlikler — başlat / durdur"), false);
  Place(MakeButton(*this, page, "EventsRefreshButton", Lz("ADMIN_BTN_REFRESH", "Yenile"), Bind(&AdminPanelUI::RequestEvents))->Owner(),
        ColC, 140, FieldW, FieldH);
  eventsList = MakeList(page, "EventsList", 116, 238);
  MakeLabel(*this, page, "ClashMultTitle",
            Lz("ADMIN_CLASH_MULT_LABEL", "Clash gülle çarpanı (1 = normal): gülle / NPC / oyuncu"), -232, -144, 600, 16,
            TitleColor, false);
  MakeLabel(*this, page, "ClashAmmoLabel", Lz("ADMIN_LBL_AMMO", "Gülle"), -232, -180, 150, 15, LabelColor, false);
  if (GameObject* go = CloneNode("BuffDropdown", "ClashAmmoDropdown", page)) {
    if (auto* list = go->GetComponent<ui::Dropdown>()) {
      clashAmmoDropdown = list;
      // The copy comes with the buff list's options and listeners, and both have to go before it
      // can serve as the ammunition list.
      list->ClearOptions();
      list->onValueChanged.RemoveAllListeners();
      auto fill = Bind(&AdminPanelUI::FillClashInputs);
      // The new index is ignored because FillClashInputs reads the selection from the dropdown
      // itself.
      list->onValueChanged.AddListener([fill](int) { fill(); });
      StyleDropdown(*this, list);
    }
    Place(go, ColA, -180, FieldW, FieldH);
  }
  auto multField = [&](const char* name, const char* key, const char* fallback, float cx) -> ui::InputField* {
    GameObject* go = CloneNode("BuffDaysInput", name, page);
    auto* f = go ? go->GetComponent<ui::InputField>() : nullptr;
    if (!f) return nullptr;
    // Plain text rather than a number type, because TryParseMult also takes a decimal comma and a
    // leading x, as in "x1,5".
    f->contentType = ui::ContentType::Standard;
    f->characterLimit = 8;
    f->SetTextWithoutNotify("");
    if (auto* ph = dynamic_cast<ui::Text*>(f->placeholder.Get())) ph->text = Lz(key, fallback);
    auto save = Bind(&AdminPanelUI::SaveClashMultiplier);
    // Enter in either field saves both multipliers, just like the button; the submitted text is
    // dropped since SaveClashMultiplier reads the two fields itself.
    f->onSubmit.AddListener([save](const std::string&) { save(); });
    StyleInput(*this, f);
    Place(go, cx, -180, 76, 30);
    return f;
  };
  clashNpcInput = multField("ClashNpcInput", "ADMIN_CLASH_NPC_PLACEHOLDER", "NPC x", 132);
  clashPlayerInput = multField("ClashPlayerInput", "ADMIN_CLASH_PLAYER_PLACEHOLDER", "Oyuncu x", 216);
  Place(MakeButton(*this, page, "ClashSaveButton", Lz("ADMIN_CLASH_SAVE", "Çarpanı Kaydet"), Bind(&AdminPanelUI::SaveClashMultiplier))
            ->Owner(),
        ColC, -180, FieldW, FieldH);

  // The controls of the commands the list itself does not send, on the two rows below.
  engine::Handle<AdminPanelUI> self(this);
  // Lets a null button through unplaced and returns its argument, so that making, placing and
  // storing fit in one statement.
  auto place = [](ui::Button* b, float cx, float y, float w) {
    if (b) Place(b->Owner(), cx, y, w, FieldH);
    return b;
  };
  clashStatusButton = place(MakeButton(*this, page, "ClashStatusButton", Lz("ADMIN_BTN_CLASH_STATUS", "Durumu Sor"),
                                       Bind(&AdminPanelUI::RequestClashStatus)),
                            -157, -220, LabelW);
  clashToggleButton = place(MakeButton(*this, page, "ClashToggleButton", Lz("ADMIN_BTN_CLASH_TOGGLE", "Clash Aç / Kapat"),
                                       Bind(&AdminPanelUI::ToggleClashEvent)),
                            ColA, -220, FieldW);
  invadersOnButton = place(MakeButton(*this, page, "InvadersOnButton", Lz("ADMIN_BTN_INVADERS_ON", "Baskını Başlat"),
                                      [self] {
                                        if (auto* p = self.Get()) p->SetInvadersRaid(true);
                                      }),
                           ColB, -220, FieldW);
  invadersOffButton = place(MakeButton(*this, page, "InvadersOffButton", Lz("ADMIN_BTN_INVADERS_OFF", "Baskını Durdur"),
                                       [self] {
                                         if (auto* p = self.Get()) p->SetInvadersRaid(false);
                                       }),
                            ColC, -220, FieldW);
  if (GameObject* go = CloneNode("BuffDropdown", "EventDurationDropdown", page)) {
    if (auto* list = go->GetComponent<ui::Dropdown>()) {
      // Its options come from ReceiveEvents in the order of evKeys, and AskEventDuration uses the
      // chosen index to find the key.
      eventDurationDropdown = list;
      list->ClearOptions();
      list->onValueChanged.RemoveAllListeners();
      StyleDropdown(*this, list);
    }
    Place(go, -157, -260, LabelW, FieldH);
  }
  eventDurationButton = place(MakeButton(*this, page, "EventDurationButton", Lz("ADMIN_BTN_EVENT_DURATION", "Süreyi Ayarla"),
                                         Bind(&AdminPanelUI::AskEventDuration)),
                              ColA, -260, FieldW);
  // ReceiveInvadersStatus writes this label; the clash reply goes to the dropdown and the two
  // multiplier fields instead.
  clashStatus = MakeLabel(*this, page, "ClashStatus", "", 94, -260, 332, 14, MutedColor, false);
}

// --- the events list ---

void AdminPanelUI::RequestEvents() {
  // The next automatic request is set 15 seconds ahead before the admin check. Set after it, a
  // refused request would leave the time in the past and UpdateNewTabs would ask again on every
  // call.
  evNextRequest = world().time().unscaledTime + 15;
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminGetEvents();
}

// Takes over a whole reply, replacing the previous one, and redraws the rows and the duration
// dropdown from it. The three lists run in parallel by index; readers check the length of the
// second and third, so short ones do no harm.
void AdminPanelUI::ReceiveEvents(const std::vector<std::string>& keys, const std::vector<bool>& active,
                                 const std::vector<float>& secondsLeft) {
  evKeys = keys;
  evActive = active;
  evSecondsLeft = secondsLeft;
  // The local arrival time anchors the countdown: what is left later is the reported seconds minus
  // the time passed since this moment.
  evReceivedAt = world().time().unscaledTime;
  RebuildEventRows();
  if (auto* list = eventDurationDropdown.Get()) {
    // The selection is remembered by its shown name, since the same index may mean another event
    // in the new reply. If the name is gone, the first entry is chosen.
    const int chosen = list->value();
    const std::string before = chosen >= 0 && chosen < static_cast<int>(list->options.size()) ? list->options[chosen].text : "";
    list->ClearOptions();
    std::vector<std::string> names;
    int again = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      names.push_back(AdminEvents::DisplayName(keys[i]));
      if (names.back() == before) again = static_cast<int>(i);
    }
    list->AddOptions(names);
    list->SetValueWithoutNotify(again);
    list->RefreshShownValue();
  }
}

void AdminPanelUI::RebuildEventRows() {
  GameObject* content = eventsList.Get();
  if (!content) return;
  // Works on a copy of the child list, because destroying a child changes the original while the
  // loop is still running.
  const auto kids = content->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) world().DestroyImmediate(*it);
  // The status texts went with the rows. The list is refilled in key order, so entry i keeps
  // matching evActive[i].
  evStatusTexts.clear();
  engine::Handle<AdminPanelUI> self(this);
  for (size_t i = 0; i < evKeys.size(); ++i) {
    // The button lambdas carry their own copy of the key, because evKeys is replaced with every
    // reply.
    const std::string key = evKeys[i];
    GameObject* row = MakeRow(content, "Event_" + key, 38, static_cast<int>(i), false);
    MakeLabel(*this, row, "Name", AdminEvents::DisplayName(key), 12, 0, 220, 16, render::Color::White(), true);
    evStatusTexts.emplace_back(MakeLabel(*this, row, "Status", "", 240, 0, 250, 14, MutedColor, true));
    // An event without a state in the reply counts as stopped. Exactly one of the two buttons can
    // be pressed in each row.
    const bool on = i < evActive.size() && evActive[i];
    ui::Button* start = MakeButton(*this, row, "Start", Lz("ADMIN_EVENT_BTN_START", "Başlat"), [self, key] {
      if (auto* p = self.Get()) p->StartEvent(key);
    });
    RowButton(start, 485);
    start->interactable = !on;
    ui::Button* stop = MakeButton(*this, row, "Stop", Lz("ADMIN_EVENT_BTN_STOP", "Durdur"), [self, key] {
      if (auto* p = self.Get()) p->StopEvent(key);
    });
    RowButton(stop, 617);
    stop->interactable = on;
  }
  // The status labels were made empty; filling them now spares the wait for the next one-second
  // tick.
  UpdateEventStatusTexts();
}

// Rewrites only the status column, so the countdown can tick without rebuilding rows and buttons.
void AdminPanelUI::UpdateEventStatusTexts() {
  const double now = world().time().unscaledTime;
  for (size_t i = 0; i < evStatusTexts.size() && i < evActive.size(); ++i) {
    ui::Text* t = evStatusTexts[i].Get();
    if (!t) continue;
    if (evActive[i]) {
      // A negative number of seconds stands for an event without an end, and a missing entry is
      // treated the same way.
      const float secs = i < evSecondsLeft.size() ? evSecondsLeft[i] : -1.f;
      // 600 seconds received 10 seconds ago leave 590, shown as 9 minutes. The lower bound of 0
      // keeps an event that has run out from going negative until the next reply.
      const std::string left = secs < 0 ? Lz("ADMIN_EVENT_NO_END", "süresiz")
                                        : util::Format(Lz("ADMIN_EVENT_LEFT", "{0} kaldı"),
                                                       FormatLeft(std::max(0.0, secs - (now - evReceivedAt))));
      t->text = Lz("ADMIN_EVENT_ON", "AÇIK") + "  <color=#AAA496>" + left + "</color>";
      t->color = OnColor;
    } else {
      t->text = Lz("ADMIN_EVENT_OFF", "KAPALI");
      t->color = MutedColor;
    }
  }
}

// Shows at most two units, cut off and not rounded: 93784 seconds give 1 day 2 hours with the 3
// minutes dropped, and 7500 give 2 hours 5 minutes. Below an hour only minutes are shown, and
// never fewer than 1, so 45 seconds or even 0 read as 1 minute.
std::string AdminPanelUI::FormatLeft(double seconds) {
  const auto s = static_cast<int64_t>(std::floor(seconds));
  const int64_t days = s / 86400, hours = (s % 86400) / 3600, minutes = (s % 3600) / 60;
  const std::string d = Lz("ADMIN_UNIT_DAY", "g"), h = Lz("ADMIN_UNIT_HOUR", "s"), m = Lz("ADMIN_UNIT_MIN", "dk");
  if (s >= 86400) return std::to_string(days) + d + " " + std::to_string(hours) + h;
  if (s < 3600) return std::to_string(std::max<int64_t>(minutes, 1)) + m;
  return std::to_string(hours) + h + " " + std::to_string(minutes) + m;
}

// Nothing is sent until the prompt is answered. By then the panel may be gone or the rights lost,
// so the callback looks up both again instead of keeping the AdminSystem pointer from the first
// check.
void AdminPanelUI::StartEvent(const std::string& key) {
  if (!RequireAdmin()) return;
  engine::Handle<AdminPanelUI> self(this);
  EventDurationPrompt::Ask(Owner(), AdminEvents::DisplayName(key), [self, key](float days) {
    auto* p = self.Get();
    AdminSystem* a = p ? p->GetLocalAdminSystem() : nullptr;
    if (a && a->IsAdmin()) a->CmdAdminSetEvent(key, true, std::max(0.f, days));
  });
}

void AdminPanelUI::StopEvent(const std::string& key) {
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminSetEvent(key, false, 0);
}

// The chosen event's running time alone, asked through the same prompt.
void AdminPanelUI::AskEventDuration() {
  ui::Dropdown* list = eventDurationDropdown.Get();
  if (!RequireAdmin() || !list) return;
  const int i = list->value();
  // Checked against evKeys and not the option list, because the key is what gets sent. Before the
  // first reply evKeys is empty and the click does nothing.
  if (i < 0 || i >= static_cast<int>(evKeys.size())) return;
  const std::string key = evKeys[static_cast<size_t>(i)];
  engine::Handle<AdminPanelUI> self(this);
  EventDurationPrompt::Ask(Owner(), AdminEvents::DisplayName(key), [self, key](float days) {
    auto* p = self.Get();
    AdminSystem* a = p ? p->GetLocalAdminSystem() : nullptr;
    if (a && a->IsAdmin()) a->CmdAdminSetEventDuration(key, days);
  });
}

// Works only for pages on show: the events page redraws its countdown once a second and asks for
// fresh data when the request time is reached. A market page marked dirty while hidden waits for
// its refresh until it is visible.
void AdminPanelUI::UpdateNewTabs() {
  if (eventsPage.Get() && eventsPage->activeInHierarchy()) {
    const double now = world().time().unscaledTime;
    if (now >= evNextTick) {
      evNextTick = now + 1;
      UpdateEventStatusTexts();
    }
    // RequestEvents moves evNextRequest on by itself, so this does not fire again on the next
    // call.
    if (now >= evNextRequest) RequestEvents();
  }
  if (bmDirty && blackMarketPage.Get() && blackMarketPage->activeInHierarchy()) RefreshBlackMarketItems();
  if (vipDirty && vipMarketPage.Get() && vipMarketPage->activeInHierarchy()) RefreshVipMarketItems();
}

void AdminPanelUI::OpenEvents() {
  Open(eventsPage.Get(), eventsButton.Get());
  // Asks at once, so that an old list is not left standing until the timer runs out; this also
  // restarts the 15 seconds.
  RequestEvents();
}

// --- the clash multipliers ---

bool AdminPanelUI::ApproximatelyOne(float x) {
  // The tolerance is about a millionth near 1: a value of 1.0000005 still counts as normal, while
  // 1.001 does not.
  const float tolerance = std::max(0.000001f * std::max(std::fabs(x), 1.f), 8 * std::numeric_limits<float>::denorm_min());
  return std::fabs(1 - x) < tolerance;
}

void AdminPanelUI::ReceiveClashStatus(bool enabled, const std::vector<std::string>& ammoIds,
                                      const std::vector<std::string>& ammoNames, const std::vector<float>& npcMults,
                                      const std::vector<float>& playerMults) {
  // Stored before the dropdown check, because ToggleClashEvent needs the state even where the
  // dropdown is missing.
  clashEnabled = enabled;
  ui::Dropdown* list = clashAmmoDropdown.Get();
  if (!list) return;
  std::string remembered;
  const int chosen = list->value();
  // The old index has to be turned into an id before clashAmmoIds is replaced below; afterwards it
  // could point at other ammunition.
  if (chosen >= 0 && chosen < static_cast<int>(clashAmmoIds.size())) remembered = clashAmmoIds[static_cast<size_t>(chosen)];
  clashAmmoIds = ammoIds;
  clashNpc = npcMults;
  clashPlayer = playerMults;
  std::vector<std::string> options;
  int again = 0;
  for (size_t i = 0; i < ammoIds.size(); ++i) {
    // Ammunition without a reported multiplier counts as 1, the normal value.
    const float n = i < npcMults.size() ? npcMults[i] : 1, p = i < playerMults.size() ? playerMults[i] : 1;
    std::string label = i < ammoNames.size() ? ammoNames[i] : ammoIds[i];
    // The star marks ammunition whose multipliers differ from normal: 1.5 for NPCs and 1 for
    // players earns it, 1 and 1 does not. An entry that shows its bare id for want of a name gets
    // no star.
    if (i < ammoNames.size() && !(ApproximatelyOne(n) && ApproximatelyOne(p))) label += " *";
    options.push_back(label);
    if (!remembered.empty() && ammoIds[i] == remembered) again = static_cast<int>(i);
  }
  list->ClearOptions();
  list->AddOptions(options);
  // Set without notifying, so the listener does not fill the fields in the middle of the update;
  // FillClashInputs is called once at the end. It overwrites anything typed there but not yet
  // saved.
  list->SetValueWithoutNotify(again);
  list->RefreshShownValue();
  FillClashInputs();
}

void AdminPanelUI::FillClashInputs() {
  ui::Dropdown* list = clashAmmoDropdown.Get();
  if (!list) return;
  const int i = list->value();
  if (i < 0 || i >= static_cast<int>(clashAmmoIds.size())) return;
  const auto idx = static_cast<size_t>(i);
  if (auto* f = clashNpcInput.Get(); f && idx < clashNpc.size()) f->SetTextWithoutNotify(util::ToText(clashNpc[idx], "0.###"));
  if (auto* f = clashPlayerInput.Get(); f && idx < clashPlayer.size())
    f->SetTextWithoutNotify(util::ToText(clashPlayer[idx], "0.###"));
}

// Reads a multiplier as people type it: " x1,5 " is trimmed, loses its x, has the comma turned
// into a point and comes out as 1.5. Text that is no number, or lies outside 0 to 100, gives no
// value.
std::optional<float> AdminPanelUI::TryParseMult(std::string_view raw) {
  std::string text = util::Trim(raw);
  size_t lead = 0;
  while (lead < text.size() && (text[lead] == 'x' || text[lead] == 'X')) ++lead;
  text.erase(0, lead);
  std::replace(text.begin(), text.end(), ',', '.');
  const auto v = util::ParseFloat(text);
  // Written as a negated range so that NaN is refused too: every comparison with NaN is false, and
  // a test for below 0 or above 100 would let it pass.
  if (!v || !(*v >= 0 && *v <= 100)) return std::nullopt;
  return *v;
}

// Shared by the save button and Enter in either field. Without admin rights or a valid selection
// it ends without a message; only a bad number brings up the notice.
void AdminPanelUI::SaveClashMultiplier() {
  AdminSystem* a = GetLocalAdminSystem();
  ui::Dropdown* list = clashAmmoDropdown.Get();
  if (!a || !a->IsAdmin() || !list) return;
  const int i = list->value();
  if (i < 0 || i >= static_cast<int>(clashAmmoIds.size())) return;
  const auto npc = TryParseMult(clashNpcInput.Get() ? clashNpcInput->text() : std::string());
  const auto player = TryParseMult(clashPlayerInput.Get() ? clashPlayerInput->text() : std::string());
  // Both values must hold: 1.5 for NPCs with 120 for players sends neither.
  if (!npc || !player) {
    Toast(world(), Lz("ADMIN_CLASH_MULT_HINT", "Çarpan 0 ile 100 arasında olmalı (ör. 1.5 — 1 = normal)."));
    return;
  }
  a->CmdAdminSetClashMultiplier(clashAmmoIds[static_cast<size_t>(i)], *npc, *player);
}

// The ship name and the day appear only while the raid is on; otherwise both are ignored.
void AdminPanelUI::ReceiveInvadersStatus(bool on, const std::string& shipName, int32_t day) {
  ui::Text* t = clashStatus.Get();
  if (!t) return;
  t->text = Lz("ADMIN_INVADERS_LABEL", "İstilacılar Baskını") + " — " +
            (on ? Lz("ADMIN_CLASH_NOW_ON", "Şu an: AÇIK") + " (" + shipName + ", " +
                      util::Format(Lz("ADMIN_INVADERS_DAY", "{0}. gün"), day) + ")"
                : Lz("ADMIN_CLASH_NOW_OFF", "Şu an: KAPALI"));
}

void AdminPanelUI::SetInvadersRaid(bool on) {
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminSetInvadersRaid(on);
}

void AdminPanelUI::ToggleClashEvent() {
  // Sends the opposite of the last reported state and leaves clashEnabled alone, as
  // ReceiveClashStatus sets it. Two clicks before a new report therefore ask for the same state
  // twice.
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminToggleClashEvent(!clashEnabled);
}

void AdminPanelUI::RequestClashStatus() {
  if (AdminSystem* a = RequireAdmin()) a->CmdAdminGetClash();
}

}  // namespace tdw
