/*
 * Shows the logbook as a paged table whose rows are built once and refilled. Build has to run
 * before Open, because Render writes through the text handles that Build puts in rows. Open copies
 * the entries and shows the first page; a pager button calls GoTo, which renders another part of
 * the same copy, so later entries appear only after another Reload. Render also rebuilds the
 * pager, since the page count and the current page may have changed.
 */
#include "game/panels/settings/SettingsLogbookPage.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/shell/AudioManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using engine::Vec2;
using render::Color;
using ui::RectTransform;
using ui::TextAnchor;

namespace {
using Skin = SettingsPanelSkin;

RectTransform* Rt(engine::Component* c) { return RectTransform::Of(c->Owner()); }

ui::Text* Label(Skin* skin, const std::string& name, RectTransform* parent, const std::string& text, float size,
                Color colour, TextAnchor align) {
  // A null skin is allowed: the label then comes from MarketSkin and gets its text in a second
  // step.
  if (skin) return skin->MakeText(name, parent, text, size, colour, align);
  ui::Text* t = MarketSkin::MakeText(name, parent, nullptr, size, colour, align);
  t->text = text;
  return t;
}

// A bar of the tab sprite with a stretched, centred label.
void Head(Skin* skin, const char* name, RectTransform* parent, std::shared_ptr<render::Sprite> sprite, Vec2 at,
          Vec2 size, const std::string& text, float fontSize) {
  ui::Image* img = Skin::MakeImage(name, parent, std::move(sprite), {0.5f, 0.5f}, at, size);
  img->type = ui::ImageType::Sliced;
  // MakeImage turns preserveAspect on for any image with a sprite. Left on, it would hold a bar
  // 1010 wide and 30 high to the proportions of its small sprite.
  img->preserveAspect = false;
  // name is a character pointer, so it is compared through std::string; a plain == would compare
  // addresses.
  ui::Text* t = Label(skin, name == std::string("Header") ? "Title" : "Text", Rt(img), text, fontSize, Color::White(),
                      TextAnchor::MiddleCenter);
  Skin::Stretch(Rt(t), 0);
}
}  // namespace

std::string SettingsLogbookPage::L(std::string_view key, std::string_view fallback) { return Skin::L(key, fallback); }

void SettingsLogbookPage::Build(SettingsPanelSkin* owner) {
  skin = owner;
  RectTransform* self = RectTransform::Ensure(&gameObject());
  Head(owner, "Header", self, Skin::BarSprite(), {0, 250}, {ContentW, 30}, L("SETTINGS_TAB_LOGBOOK", "Seyir Defteri"),
       15);
  Head(owner, "DateHead", self, Skin::TabSprite(), {-420, 215}, {166, 28}, L("LOGBOOK_COL_DATE", "Tarih"), 14);
  Head(owner, "MessageHead", self, Skin::TabSprite(), {85, 215}, {840, 28}, L("LOGBOOK_COL_DESC", "Açıklama"), 14);

  GameObject* rowsObj = ui::CreateUiObject(world(), "Rows", &gameObject());
  rowsObj->layer = gameObject().layer;
  RectTransform* rr = RectTransform::Of(rowsObj);
  rr->anchorMin = rr->anchorMax = {0.5f, 0.5f};
  rr->pivot = {0.5f, 1};
  rr->anchoredPosition = {0, 198};
  // 416 is 13 rows of 32 units, so it has to change along with RowsPerPage or RowH.
  rr->sizeDelta = {ContentW, 416};
  rowsRoot = rr;
  rows.clear();
  for (int i = 0; i < RowsPerPage; ++i) {
    // Rows hang from the top of the root: row 12 starts at -384. Each is 30 high in a step of 32,
    // which leaves room below it for the one-unit line.
    ui::Image* row = Skin::MakeImage("Row" + std::to_string(i), rr, nullptr, {0.5f, 1}, {0, -RowH * i}, {ContentW, 30});
    row->color = i % 2 == 0 ? Color::FromBytes(18, 18, 17, 255) : Color::FromBytes(12, 12, 12, 255);
    ui::Image* line = Skin::MakeImage("Line", Rt(row), nullptr, {0.5f, 0}, {0, -1}, {ContentW, 1});
    line->color = Color::FromBytes(46, 40, 30, 255);
    ui::Text* date = Label(owner, "Date", Rt(row), "", 13, Color::FromBytes(190, 184, 170, 255), TextAnchor::MiddleCenter);
    RectTransform* dr = Rt(date);
    dr->anchorMin = {0, 0};
    dr->anchorMax = {0, 1};
    dr->pivot = {0, 0.5f};
    dr->anchoredPosition = {0, 0};
    dr->sizeDelta = {DateW, 0};
    ui::Text* msg = Label(owner, "Message", Rt(row), "", 14, Color::FromBytes(226, 223, 214, 255), TextAnchor::MiddleLeft);
    // The message starts at 182, 12 units after the date column of 170; a change to DateW has to
    // be matched here.
    Rt(msg)->Stretch(182, 0, 10, 0);
    rows.emplace_back(date, msg);
  }

  GameObject* pagerObj = ui::CreateUiObject(world(), "Pager", &gameObject());
  pagerObj->layer = gameObject().layer;
  RectTransform* pr = RectTransform::Of(pagerObj);
  pr->anchorMin = pr->anchorMax = pr->pivot = {0.5f, 0.5f};
  pr->anchoredPosition = {0, -240};
  pr->sizeDelta = {400, 22};
  pager = pr;
}

void SettingsLogbookPage::Open() {
  page = 0;
  Reload();
  Render();
}

void SettingsLogbookPage::Reload() {
  entries.clear();
  LogbookPanelUI* log = LogbookPanelUI::Instance();
  // The search is a fallback for when no instance is registered. If it finds none either, entries
  // stays empty and the page shows blank rows with a single pager button.
  if (!log) log = world().FindObjectOfType<LogbookPanelUI>(true);
  if (log) log->CopyEntriesNewestFirst(entries);
}

int SettingsLogbookPage::PageCount() const {
  const int n = static_cast<int>(entries.size());
  // Rounds up: 26 entries give 38 / 13 = 2 pages and 27 give 39 / 13 = 3. An empty logbook still
  // counts as one page, which keeps the clamp in Render valid.
  return std::max(1, (n + RowsPerPage - 1) / RowsPerPage);
}

void SettingsLogbookPage::Render() {
  // The list may have become shorter since the page was chosen, so the page is pulled back to the
  // last one that exists.
  page = std::clamp(page, 0, PageCount() - 1);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const size_t n = static_cast<size_t>(page * RowsPerPage + i);
    ui::Text* date = rows[static_cast<size_t>(i)].first.Get();
    ui::Text* msg = rows[static_cast<size_t>(i)].second.Get();
    // Rows are reused, so those past the last entry must be blanked or they would keep text from
    // the page shown before. Row 5 of page 2 looks for entry 31.
    const bool has = n < entries.size();
    if (date) date->text = has ? LogbookPanelUI::Format(entries[n].first, "dd.MM.yyyy HH:mm") : "";
    if (msg) msg->text = has ? entries[n].second : "";
  }
  BuildPager();
}

void SettingsLogbookPage::BuildPager() {
  RectTransform* pr = pager.Get();
  if (!pr) return;
  // The old buttons go at the end of the frame (one of them may be the one clicked).
  for (auto* child : std::vector<GameObject*>(pr->gameObject().children())) {
    // The loop walks a copy of the child list, because detaching a child changes the original.
    // Hiding and detaching work at once, so old and new buttons are not seen together.
    child->SetActive(false);
    child->SetParent(nullptr, false);
    world().Destroy(child);
  }
  const int c = PageCount();
  // Centres buttons 22 wide with gaps of 4. Three pages take 74 units, so the button centres lie
  // at -26, 0 and 26; a single page lies at 0.
  float x = -(c * 22.0f + (c - 1) * 4.0f) / 2 + 11;
  for (int p = 0; p < c; ++p, x += 26) {
    GameObject* go = ui::CreateUiObject(world(), "Page" + std::to_string(p + 1), pr->Owner());
    go->layer = gameObject().layer;
    RectTransform* r = RectTransform::Of(go);
    r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
    r->anchoredPosition = {x, 0};
    r->sizeDelta = {22, 20};
    auto* img = go->AddComponent<ui::Image>();
    const bool current = p == page;
    img->sprite = current ? Skin::TabActiveSprite() : Skin::TabSprite();
    // The active sprite is drawn without a slicing border, the ordinary one with a border, hence
    // the two image types.
    img->type = current ? ui::ImageType::Simple : ui::ImageType::Sliced;
    auto* b = go->AddComponent<ui::Button>();
    b->targetGraphic = img;
    engine::Handle<SettingsLogbookPage> self(this);
    b->onClick.AddListener([self, p] {
      if (auto* s = self.Get()) s->GoTo(p);
    });
    ui::Text* t = Label(skin.Get(), "Text", r, std::to_string(p + 1), 12, Color::White(), TextAnchor::MiddleCenter);
    Skin::Stretch(Rt(t), 0);
  }
}

void SettingsLogbookPage::GoTo(int p) {
  // A click on the page already shown does nothing: no sound, no loading and no rebuilt pager.
  if (p == page) return;
  page = p;
  UIAudioManager::PlayOpen();
  engine::Handle<SettingsLogbookPage> self(this);
  // page is set before this is handed over, so the redraw shows the new page whenever it runs, and
  // the handle covers a component that is gone by then.
  auto render = [self] {
    if (auto* s = self.Get()) s->Render();
  };
  GameObject* rowsObj = rowsRoot ? rowsRoot->Owner() : nullptr;
  if (auto* s = skin.Get()) s->PlayLoading(rowsObj, render);
  else render();
}

}  // namespace tdw
