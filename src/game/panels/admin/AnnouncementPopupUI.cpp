/*
 * Puts an announcement on the screen as a window built in code. Show picks a canvas and a sample
 * text for the style, removes an older popup from the root canvas, then makes a full-screen host
 * and hands it to Build. Build measures the text first, because the window's height depends on it,
 * and moves the body into the window last. Close hides the host and destroys it together with the
 * window.
 */
#include "game/panels/admin/AnnouncementPopupUI.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/panels/common/LayoutHelpers.h"
#include "game/panels/common/SocialUi.h"
#include "render/PixelSprite.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

using engine::GameObject;
using ui::TextAnchor;

std::string AnnouncementPopupUI::L(std::string_view key, std::string_view fallback) {
  return SocialUi::L(key, fallback);
}

// Close and Show deactivate a popup before destroying it, so the active test passes over one that
// is on its way out.
AnnouncementPopupUI* AnnouncementPopupUI::Find(engine::World& world) {
  for (auto* p : world.FindObjectsOfType<AnnouncementPopupUI>())
    if (p->Owner()->activeSelf()) return p;
  return nullptr;
}

void AnnouncementPopupUI::Show(engine::World& world, const std::string& title, const std::string& text) {
  engine::World::Scope scope(world);
  SocialUi::Host host = SocialUi::FindHost(world);
  ui::Canvas* canvas = host.canvas;
  if (!canvas) {
    // Without a canvas from the social host, the first active root canvas outside world space
    // serves, so the popup lies on the screen and not in the scene.
    for (ui::Canvas* c : world.FindObjectsOfType<ui::Canvas>())
      if (c->isRootCanvas() && c->renderMode != ui::RenderMode::WorldSpace && c->Owner()->activeInHierarchy()) {
        canvas = c;
        break;
      }
  }
  if (!canvas) return;
  const ui::Text* style = host.style;
  // Inactive children count too, so a text in a closed panel can still lend its style; the style
  // stays null when the canvas holds no text.
  if (!style) style = canvas->Owner()->GetComponentInChildren<ui::Text>(true);
  ui::Canvas* root = canvas->rootCanvas() ? canvas->rootCanvas() : canvas;
  // At most one announcement is open: the newest replaces the older.
  const std::vector<GameObject*> children = root->Owner()->children();
  for (GameObject* child : children)
    if (child->name() == kName) {
      child->SetActive(false);
      world.Destroy(child);
    }
  GameObject* go = SocialUi::FullScreenHost(canvas, kName);
  if (!go) return;
  go->layer = root->Owner()->layer;
  go->SetAsLastSibling();
  go->AddComponent<AnnouncementPopupUI>()->Build(style, title, text);
}

void AnnouncementPopupUI::Build(const ui::Text* style, const std::string& rawTitle, const std::string& text) {
  GameObject* host = Owner();
  const std::string title =
      util::IsNullOrWhiteSpace(rawTitle) ? L("ANNOUNCE_DEFAULT_TITLE", "Duyuru") : rawTitle;

  ui::Text* body = SocialUi::Text(style, "Text", host, {0, 0}, {BodyW, 100}, 20, SocialUi::Cream,
                                  TextAnchor::MiddleCenter);
  body->richText = true;
  body->enableWordWrapping = true;
  body->overflow = ui::TextOverflow::Ellipsis;
  body->text = text;
  bodyText = body;
  // The text's height at the fixed width sets the window's: 50 gives 50 + 30 + 60 = 140, raised to
  // 170; 200 gives 290; 500 is cut to 340 and gives 430, where the ellipsis ends the text.
  const float preferred = body->GetPreferredValues(text, BodyW).y;
  height = std::max(MinH, std::min(preferred, MaxBodyH) + HeadH + 60);

  ui::RectTransform* win = SocialUi::Rect("Window", host, {0, 60}, {W, height});
  GameObject* wgo = &win->gameObject();
  window = wgo;
  wgo->AddComponent<DraggablePanelLite>();
  if (auto bg = render::PixelSprite::LoadPicture("SocialUI/panel_bg")) {
    ui::Image* img = SocialUi::Img(win, {1, 1, 1, 0.88f}, false);
    img->sprite = bg;
    img->type = ui::ImageType::Sliced;
    img->raycastTarget = true;
  } else {
    SocialUi::Img(win, SocialUi::DarkPanel, true)->raycastTarget = true;
  }

  const float bandY = height / 2 - HeadH / 2;
  ui::Text* t = SocialUi::Text(style, "Title", wgo, {0, bandY - 1}, {380, 26}, 18, SocialUi::Cream,
                               TextAnchor::MiddleCenter);
  t->fontStyle = ui::FontStyle::Bold;
  t->text = title;
  titleText = t;

  if (auto closeSprite = render::PixelSprite::LoadPicture("SocialUI/panel_close")) {
    ui::RectTransform* c = SocialUi::Rect("Close", wgo, {213, bandY + 1}, {22, 22});
    ui::Image* ci = SocialUi::Img(c, render::Color::White(), false);
    ci->sprite = closeSprite;
    ci->preserveAspect = true;
    auto* cb = c->gameObject().AddComponent<ui::Button>();
    cb->targetGraphic = ci;
    cb->onClick.AddListener([this] { Close(); });
  } else {
    SocialUi::CloseButton(style, wgo, {208, bandY}, [this] { Close(); });
  }

  // The body moves into the window, under the title band.
  auto* brt = ui::RectTransform::Of(&body->gameObject());
  brt->SetParent(wgo, false);
  brt->anchorMin = brt->anchorMax = {0.5f, 0.5f};
  brt->pivot = {0.5f, 0.5f};
  brt->anchoredPosition = {0, -19};
  // The box is 60 lower than the window, so a text of height 200 in a window of 290 gets 230.
  brt->sizeDelta = {BodyW, height - HeadH - 30};
}

void AnnouncementPopupUI::Close() {
  Owner()->SetActive(false);
  world().Destroy(Owner());
}

}  // namespace tdw
