/*
 * Shows recent sinkings from SocialNet::Kills() as a fixed set of text lines, newest first, and
 * pulses the top-bar icon when one happens while the window is closed. Build creates the widgets
 * once; Redraw then rewrites, shows or hides them. It runs on opening, on a SocialNet change and
 * on each frame while open, because lines also expire merely by time passing.
 */
#include "game/panels/social/WarBoardPanelUI.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/SocialUi.h"
#include "game/shell/AudioManager.h"
#include "game/social/SocialNet.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {

using engine::GameObject;
using render::Color;
using ui::TextAnchor;

// Until Build has run there is no instance, so a call made before the top panel exists can be
// repeated.
void WarBoardPanelUI::EnsureCreated() {
  engine::World* w = engine::World::Current();
  if (!w || Instance()) return;
  SocialUi::Host host = SocialUi::FindHost(*w);
  if (!host.top || !host.canvas) return;
  GameObject* go = SocialUi::FullScreenHost(host.canvas, "WarBoardPanelUI");
  if (!go) return;
  go->AddComponent<WarBoardPanelUI>()->Build(host);
}

// Makes a player's name fit for rich text; GroupPanelUI uses it as well. An empty name becomes
// "?", so that a line never shows a gap.
std::string WarBoardPanelUI::Clean(std::string_view name) {
  if (name.empty()) return "?";
  // Escaped as a whole: a name holding a closing noparse of any case (or any other tag) is
  // still shown as typed instead of breaking out into markup.
  return ui::RichText::Escape(name);
}

float WarBoardPanelUI::Now() const { return static_cast<float>(world().time().unscaledTime); }

// The look depends on whether the background picture loads: with it, the title and close button
// lie directly on the picture; without it, a plain panel with a red header is drawn. Both ways set
// titleText, which Redraw fills.
void WarBoardPanelUI::Build(const SocialUi::Host& found) {
  world().SetSingleton<WarBoardPanelUI>(this);
  style = found.style;
  const ui::Text* styleText = found.style;
  GameObject* host = Owner();
  if (ui::Button* b = SocialUi::TopBarButton(found.top, "WarBoardButton", "SocialUI/warboard_icon",
                                             SocialUi::L("WARBOARD_TITLE", "Savaş Tahtası"),
                                             SocialUi::L("WARBOARD_TIP", "Sunucuda kim kimi batırdı — canlı."),
                                             [this] { Toggle(); })) {
    // Kept only if the button was made; Update skips the pulse when there is no icon.
    openButton = b;
    openIcon = b->Owner()->GetComponent<ui::Image>();
  }

  ui::RectTransform* win = SocialUi::Rect("WarBoardWindow", host, {-330, 170}, {W, H});
  GameObject* wgo = &win->gameObject();
  window = wgo;
  wgo->AddComponent<DraggablePanelLite>();
  auto bg = render::PixelSprite::LoadPicture("SocialUI/panel_bg");
  if (bg) {
    ui::Image* img = SocialUi::Img(win, {1, 1, 1, 0.72f}, false);
    img->sprite = bg;
    img->type = ui::ImageType::Sliced;
    titleText = SocialUi::Text(styleText, "Title", wgo, {0, 124}, {320, 26}, 17, SocialUi::Gold, TextAnchor::MiddleCenter);
    titleText->fontStyle = ui::FontStyle::Bold;
    if (auto closeSprite = render::PixelSprite::LoadPicture("SocialUI/panel_close")) {
      ui::RectTransform* c = SocialUi::Rect("Close", wgo, {183, 126}, {20, 20});
      ui::Image* ci = SocialUi::Img(c, Color::White(), false);
      ci->sprite = closeSprite;
      ci->preserveAspect = true;
      auto* cb = c->gameObject().AddComponent<ui::Button>();
      cb->targetGraphic = ci;
      cb->onClick.AddListener([this] { Close(); });
    } else {
      SocialUi::CloseButton(styleText, wgo, {178, 125}, [this] { Close(); });
    }
  } else {
    SocialUi::Img(win, SocialUi::Wood, true);
    ui::RectTransform* header = SocialUi::Rect("Header", wgo, {0, 120}, {394, 36});
    SocialUi::Img(header, SocialUi::HeaderRed, false);
    titleText = SocialUi::Text(styleText, "Title", &header->gameObject(), {0, 0}, {310, 32}, 20, SocialUi::Gold,
                               TextAnchor::MiddleCenter);
    titleText->fontStyle = ui::FontStyle::Bold;
    SocialUi::CloseButton(styleText, wgo, {178, 120}, [this] { Close(); });
  }
  ui::RectTransform* list = SocialUi::Rect("List", wgo, {0, -19}, {380, 234});
  if (!bg) SocialUi::Img(list, SocialUi::DarkPanel, true);
  // Lines are 28 high and stacked down from 112, so the first two centres are at 98 and 70. The
  // index is also the rank, with 0 the newest.
  for (int i = 0; i < MaxLines; ++i)
    lines[static_cast<size_t>(i)] =
        SocialUi::Text(styleText, "Line" + std::to_string(i), &list->gameObject(),
                       {0, 112 - 28 * (static_cast<float>(i) + 0.5f)}, {360, 28}, 16, SocialUi::Cream, TextAnchor::MiddleLeft);
  emptyText = SocialUi::Text(styleText, "Empty", &list->gameObject(), {0, 0}, {360, 40}, 15, {0.8f, 0.75f, 0.65f, 1},
                             TextAnchor::MiddleCenter);
  wgo->SetActive(false);
  changed_ = ViewEvent<SocialNet::Changed>::Subscribe(world(), [this](const SocialNet::Changed&) {
    if (IsOpen()) Redraw();
  });
}

void WarBoardPanelUI::OnDestroy() {
  // The callback captures this, so it is dropped before the component goes.
  changed_.Reset();
  world().ClearSingleton<WarBoardPanelUI>(this);
}

bool WarBoardPanelUI::IsOpen() const {
  GameObject* w = window.Get();
  return w && w->activeSelf();
}

void WarBoardPanelUI::Toggle() {
  GameObject* w = window.Get();
  if (!w) return;
  const bool open = !w->activeSelf();
  w->SetActive(open);
  if (!open) {
    UIAudioManager::PlayClose();
    return;
  }
  Owner()->SetAsLastSibling();
  UIAudioManager::PlayOpen();
  Redraw();
}

void WarBoardPanelUI::Open() {
  if (!IsOpen()) Toggle();
}

void WarBoardPanelUI::Close() {
  if (IsOpen()) Toggle();
}

// Safe to repeat on each frame: texts and active flags of the lines are touched only where they
// differ.
void WarBoardPanelUI::Redraw() {
  if (auto* t = titleText.Get()) t->text = SocialUi::L("WARBOARD_TITLE", "Savaş Tahtası");
  const std::string kill = SocialUi::L("WARBOARD_KILL", "kill");
  const auto& kills = SocialNet::Kills();
  const float now = Now();
  int shown = 0;
  std::string plain;
  // Walks from the back, where the newest entry is, and stops after MaxLines.
  for (auto it = kills.rbegin(); it != kills.rend() && shown < MaxLines; ++it) {
    // Entries are in order of time, so the first one that is too old ends the walk; those before
    // it are older still.
    if (now - it->time > SocialNet::KillLineSeconds) break;
    if (ui::Text* t = lines[static_cast<size_t>(shown)].Get()) {
      std::string text = "<b>" + Clean(it->killer) + "</b>  <color=#ff4a3a>" + kill + "</color>  " + Clean(it->victim);
      if (t->text != text) t->text = std::move(text);
      if (!t->Owner()->activeSelf()) t->Owner()->SetActive(true);
    }
    // A plain copy of what is shown, with raw names and a fixed word in place of the translated
    // one, as in "Ann kill Bob | ".
    plain += it->killer + " kill " + it->victim + " | ";
    ++shown;
  }
  // Lines left over from a longer list are hidden, not cleared; their text is replaced before they
  // show again.
  for (int i = shown; i < MaxLines; ++i)
    if (ui::Text* t = lines[static_cast<size_t>(i)].Get(); t && t->Owner()->activeSelf()) t->Owner()->SetActive(false);
  visibleLineCount_ = shown;
  visibleText_ = std::move(plain);
  if (ui::Text* e = emptyText.Get()) {
    if (e->Owner()->activeSelf() != (shown == 0)) e->Owner()->SetActive(shown == 0);
    if (shown == 0) e->text = SocialUi::L("WARBOARD_EMPTY", "Şu an savaş yok.");
  }
}

void WarBoardPanelUI::Update() {
  if (ui::Image* icon = openIcon.Get()) {
    const auto& kills = SocialNet::Kills();
    // With no kills, a time far in the past stands in, so the icon does not pulse.
    const float last = kills.empty() ? -100.0f : kills.back().time;
    const float now = Now();
    // The factor swings between 0.5 and 1 about every 0.63 seconds. It scales only green and blue,
    // so the icon moves between its own colours and a red tint, and returns to 1 once the window
    // opens or the pulse time is over.
    const float a = !IsOpen() && now - last < SocialNet::KillPulseSeconds ? 0.75f + 0.25f * std::sin(10 * now) : 1.0f;
    icon->color = {1, a, a, 1};
  }
  if (IsOpen()) Redraw();
}

}  // namespace tdw
