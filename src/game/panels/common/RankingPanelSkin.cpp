/*
 * Restyles existing windows and buttons with shared themed sprites and adds the decoration they
 * lack. The own-rank page is built on top of the common frame: it is framed first, then its old
 * calculator objects are hidden, its icons are moved into new frames, and two text boxes are added
 * below. Named children serve as the record of what has been built, so a second pass finds them
 * instead of creating them again. Sibling order decides what is drawn over what, which makes the
 * order of the building steps matter.
 */
#include "game/panels/common/RankingPanelSkin.h"

#include <cmath>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/ranking/RankPanelUI.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;
using P = render::PixelSprite;

// The colour goes back to white so that an earlier tint does not discolour the new sprite. Sliced
// sprites keep their borders when the image is resized; simple ones are scaled as a whole.
void TakeSprite(ui::Image* img, std::shared_ptr<render::Sprite> sprite, bool sliced) {
  if (!img) return;
  img->sprite = std::move(sprite);
  img->type = sliced ? ui::ImageType::Sliced : ui::ImageType::Simple;
  img->fillCenter = true;
  img->color = Color::White();
}

ui::Image* ImageOf(ui::Button* b) { return b ? b->Owner()->GetComponent<ui::Image>() : nullptr; }
ui::Text* FirstText(engine::GameObject* g) { return g ? g->GetComponentInChildren<ui::Text>(true) : nullptr; }

// Anchor and pivot share the middle, so the position is the distance from the parent's centre to
// this rectangle's centre.
void Centre(RectTransform* rt, engine::Vec2 centre, engine::Vec2 size) {
  rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
  rt->anchoredPosition = centre;
  rt->sizeDelta = size;
}

// The pivot follows the anchor, so x is the gap between the window's edge and the ornament's near
// edge: anchor 0 with 64 and anchor 1 with -64 mirror each other.
ui::Image* Ornament(engine::GameObject* window, const char* name, float anchorX, float x) {
  ui::Image* img = MarketSkin::MakeImage(name, RectTransform::Of(window), SettingsPanelSkin::DiamondSprite());
  img->preserveAspect = true;
  auto* rt = RectTransform::Of(img->Owner());
  rt->anchorMin = rt->anchorMax = rt->pivot = {anchorX, 1};
  rt->anchoredPosition = {x, -14};
  rt->sizeDelta = {30, 30};
  img->Owner()->SetAsFirstSibling();
  return img;
}

// The child's component of the asked kind, or null.
template <class T>
T* Find(engine::GameObject* parent, std::string_view child) {
  engine::GameObject* g = parent ? parent->FindChild(child) : nullptr;
  return g ? g->GetComponent<T>() : nullptr;
}

// The arrow's pixel rule: a triangle pointing right, its left edge nearly the full height,
// the upper half lighter than the lower, with a soft one-pixel edge.
Color ArrowPixel(int x, int y, int, int) {
  // Sampled at pixel centres. t falls from about 0.99 in the first column towards 0 at the tip.
  const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
  const float t = 1 - cx / 34.0f;
  // Rows count from the bottom, so cy above 29 is the upper half. In the first column the shade is
  // about 0.99 there and 0.72 below.
  const float shade = P::Clamp01((cy > 29 ? 1.0f : 0.72f) * (0.45f * t + 0.55f));
  // The half height is 27 * t around the middle row, and the added 0.5 makes the soft edge. In
  // column 16, t is 0.515 and the half height 13.9: row 42 gets alpha 0.90 and row 43 gets 0. The
  // last column is always transparent.
  const float alpha = (cx < 33 ? 1.0f : 0.0f) * P::Clamp01(27 * t - std::fabs(cy - 29) + 0.5f);
  return {0.3607843f + 0.3372549f * shade, 0.3294118f + 0.3137255f * shade, 0.2039216f + 0.2274510f * shade, alpha};
}

}  // namespace

std::shared_ptr<const ui::Font> RankingPanelSkin::FontOf(const engine::GameObject* t) {
  if (!t) return nullptr;
  auto* label = t->GetComponentInChildren<ui::Text>(true);
  return label ? label->font : nullptr;
}

std::string RankingPanelSkin::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

void RankingPanelSkin::ApplyFrame(engine::GameObject* window, ui::Button* closeButton, ui::Button* rankingTab,
                                  ui::Button* rankTab, int activeTab) {
  // A window that is already styled is left wholly alone, tabs included, so a later call with
  // another activeTab does not switch them; Tab has to be called for that.
  if (!window || window->FindChild("OrnamentLeft")) return;
  auto* frame = RectTransform::Of(window);
  if (auto* img = window->GetComponent<ui::Image>()) {
    TakeSprite(img, SettingsPanelSkin::FrameSprite(), true);
    img->SetEnabled(true);
  }
  // Ornaments and header line go first so the rest draws over them.
  ui::Image* line = MarketSkin::MakeImage("HeaderLine", frame, nullptr);
  line->color = HeaderLineColor;
  auto* lrt = RectTransform::Of(line->Owner());
  lrt->anchorMin = lrt->anchorMax = lrt->pivot = {0.5f, 1};
  lrt->anchoredPosition = {0, -58};
  // The window's own width, whether it has a fixed size or is stretched over its parent.
  frame->SyncChain();
  // Leaves 20 units free on each side: a window 900 wide gets a line of 860. The anchors meet in
  // one point, so the line keeps this width if the window is resized later.
  lrt->sizeDelta = {frame->rect().width - 40, 1};
  line->Owner()->SetAsFirstSibling();
  // Each ornament moves itself to the front of the child list, so both end up before the header
  // line, and all three before the window's other children.
  Ornament(window, "OrnamentRight", 1, -64);
  Ornament(window, "OrnamentLeft", 0, 64);

  if (closeButton) {
    auto* rt = RectTransform::Of(closeButton->Owner());
    rt->anchorMin = rt->anchorMax = rt->pivot = {1, 1};
    rt->anchoredPosition = {-14, -14};
    rt->sizeDelta = {32, 32};
    ui::Image* img = ImageOf(closeButton);
    TakeSprite(img, SettingsPanelSkin::CircleSprite(), false);
    if (img) img->preserveAspect = true;
    // The old children are hidden before the new label is made; in the reverse order the "X" would
    // be hidden with them.
    for (auto* child : closeButton->Owner()->children()) child->SetActive(false);
    ui::Text* x = MarketSkin::MakeText("X", rt, FontOf(window), 16, SettingsPanelSkin::Gold, ui::TextAnchor::MiddleCenter);
    x->fontStyle = ui::FontStyle::Bold;
    x->text = "X";
    RectTransform::Of(x->Owner())->Stretch();
  }
  // Tabs are 150 wide and placed 154 apart, which leaves gaps of 4; the third place, at 154,
  // belongs to PlaceBattleTab.
  Tab(rankingTab, -154, activeTab == 0);
  Tab(rankTab, 0, activeTab == 1);
}

void RankingPanelSkin::Tab(ui::Button* button, float x, bool active) {
  if (!button) return;
  auto* rt = RectTransform::Of(button->Owner());
  rt->anchorMin = rt->anchorMax = {0.5f, 1};
  rt->pivot = {0.5f, 0.5f};
  // The pivot is the tab's middle, so the 31 high tab lies from 14.5 to 45.5 below the window's
  // top edge, above the header line at 58.
  rt->anchoredPosition = {x, -30};
  rt->sizeDelta = {TabW, TabH};
  ui::Image* img = ImageOf(button);
  if (active)
    TakeSprite(img, SettingsPanelSkin::TabActiveSprite(), false);
  else
    TakeSprite(img, SettingsPanelSkin::TabSprite(), true);
  if (ui::Text* t = FirstText(button->Owner())) MarketSkin::Style(t, 15, Color::White(), ui::TextAnchor::MiddleCenter);
}

// Changes only sprite and label, never the button's rectangle, so it can be called again whenever
// the selection changes.
void RankingPanelSkin::StyleCategory(ui::Button* button, bool selected) {
  if (!button) return;
  ui::Image* img = ImageOf(button);
  if (selected)
    TakeSprite(img, SettingsPanelSkin::TabActiveSprite(), false);
  else
    TakeSprite(img, SettingsPanelSkin::TabSprite(), true);
  if (ui::Text* t = FirstText(button->Owner())) {
    MarketSkin::Style(t, 14, selected ? CategorySelectedText : CategoryNormalText, ui::TextAnchor::MiddleCenter);
    // Long translated names shrink from 14 down to 10 to fit the button.
    t->enableAutoSizing = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 14;
  }
}

ui::Image* RankingPanelSkin::Frame(engine::GameObject* parent, const std::string& name, engine::Vec2 centre,
                                   engine::Vec2 size) {
  ui::Image* img = MarketSkin::MakeImage(name, RectTransform::Of(parent), MarketSkin::ImageFrame());
  img->type = ui::ImageType::Sliced;
  Centre(RectTransform::Of(img->Owner()), centre, size);
  // The glow is created together with the frame, before IconInto moves an icon in, so the icon is
  // drawn over it.
  ui::Image* glow = MarketSkin::MakeImage("Glow", RectTransform::Of(img->Owner()), SettingsPanelSkin::TabActiveSprite());
  glow->color = GlowColor;
  RectTransform::Of(glow->Owner())->Stretch(6, 6, 6, 6);
  return img;
}

ui::Image* RankingPanelSkin::Box(engine::GameObject* parent, const std::string& name, engine::Vec2 centre, engine::Vec2 size) {
  ui::Image* img = MarketSkin::MakeImage(name, RectTransform::Of(parent), MarketSkin::Panel());
  img->type = ui::ImageType::Sliced;
  Centre(RectTransform::Of(img->Owner()), centre, size);
  return img;
}

ui::Image* RankingPanelSkin::Arrow(engine::GameObject* parent, const std::string& name, engine::Vec2 centre, bool pointsLeft) {
  ui::Image* img = MarketSkin::MakeImage(name, RectTransform::Of(parent), ArrowSprite());
  Centre(RectTransform::Of(img->Owner()), centre, {ArrowW, ArrowH});
  // A negative scale mirrors the shared sprite, so one drawing serves both directions. The centred
  // pivot makes it flip in place.
  if (pointsLeft) img->Owner()->transform().localScale.x = -1;
  return img;
}

void RankingPanelSkin::IconInto(ui::Image* icon, ui::Image* frame, float size) {
  if (!icon || !frame) return;
  // The old world position is not kept, because Centre sets the place inside the frame right
  // afterwards.
  RectTransform::Of(icon->Owner())->SetParent(frame->Owner(), false);
  Centre(RectTransform::Of(icon->Owner()), {0, 0}, {size, size});
  icon->preserveAspect = true;
}

void RankingPanelSkin::TextUnder(ui::Text* text, engine::Vec2 centre, const std::shared_ptr<const ui::Font>& font) {
  if (!text) return;
  auto* rt = RectTransform::Of(text->Owner());
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  // With the pivot on the top edge, the given point is the middle of the text's top, and longer
  // text runs downwards from it.
  rt->pivot = {0.5f, 1};
  rt->anchoredPosition = centre;
  rt->sizeDelta = {260, 80};
  // Without a font the label keeps the one it has.
  if (font) text->font = font;
  MarketSkin::Style(text, 15, Color::White(), ui::TextAnchor::UpperCenter);
  text->enableWordWrapping = true;
  text->overflow = ui::TextOverflow::Overflow;
  text->richText = true;
  text->lineSpacing = 2;
}

std::shared_ptr<render::Sprite> RankingPanelSkin::ArrowSprite() {
  // Drawn once for the process and never changed.
  static const std::shared_ptr<render::Sprite> arrow = P::Draw(ArrowW, ArrowH, ArrowPixel);
  return arrow;
}

// Only builds text and calculates nothing, so the divisors here must be changed by hand if the
// rule changes. As written, 5000 experience, 1000 elite points, 50 battle points and level 10 add
// up to 10 + 2 + 10 + 1000 = 1022.
std::string RankingPanelSkin::FormulaText() {
  return L("RANK_FORMULA_TITLE", "Rütbenin hesabı şöyle gerçekleşiyor:") + "\n\n" + "A = (" +
         L("RANK_FORMULA_XP", "Tecrübe Puanı") + " / 500)\n" + "B = (" + L("RANK_FORMULA_ELITE", "Elit Puan") + " / 500)\n" +
         "C = (" + L("RANK_FORMULA_BP", "Savaş Puanı") + " / 5)\n" + "D = (" + L("RANK_FORMULA_LEVEL", "Seviye") + " * 100)\n" +
         L("RANK_FORMULA_SUM", "Rütbe Puanın") + " = A + B + C + D";
}

RankingPanelSkin::RankPage RankingPanelSkin::ApplyRankPage(RankPanelUI& page) {
  RankPage out;
  engine::GameObject* host = page.Owner();
  // A page that was built before gives back the same two objects, looked up by name. The names and
  // the nesting, with the icon inside "TopFrame", must match those used at the end of this method.
  if (engine::GameObject* built = host->FindChild("TopBox")) {
    out.topText = Find<ui::Text>(built, "TopText");
    if (auto* frame = built->FindChild("TopFrame")) out.topIcon = Find<ui::Image>(frame, "TopIcon");
    return out;
  }
  // Read before new labels are added, so the font comes from the page's own text.
  const std::shared_ptr<const ui::Font> font = FontOf(host);
  ui::Image* backdrop = MarketSkin::MakeImage("Backdrop", RectTransform::Of(host), nullptr);
  backdrop->color = BackdropColor;
  backdrop->raycastTarget = true;
  RectTransform::Of(backdrop->Owner())->Stretch(10, 10, 10, 10);
  ApplyFrame(host, page.closeButton.Get(), Find<ui::Button>(host, "RankingPanelButton"), Find<ui::Button>(host, "RankPanelButton"),
             1);
  // Has to follow ApplyFrame, which moves the line and ornaments to the front of the child list;
  // placed there earlier, the backdrop would be drawn over them.
  backdrop->Owner()->SetAsFirstSibling();
  // The back button sits left of the tabs, drawn like an idle tab.
  if (ui::Button* back = page.backToRankingButton.Get()) {
    TakeSprite(ImageOf(back), SettingsPanelSkin::TabSprite(), true);
    if (ui::Text* t = FirstText(back->Owner())) MarketSkin::Style(t, 15, Color::White(), ui::TextAnchor::MiddleCenter);
  }
  // The old objects are deactivated rather than destroyed, so references to them stay valid.
  for (const char* old : {"Calculator", "RankPointXPCalculator", "RankPointELPCalculator", "RankPointBPCalculator",
                          "RankPointLevelCalculator", "RankPointCalculator", "CurrentPointText", "NextRankPointText"})
    if (engine::GameObject* g = host->FindChild(old)) g->SetActive(false);

  // The frame is made while the arguments are evaluated, so it appears even when the page has no
  // icon to put in it.
  IconInto(page.lowerRankIcon.Get(), Frame(host, "LowerFrame", {-330, 128}, {170, 128}), 74);
  IconInto(page.currentRankIcon.Get(), Frame(host, "CurrentFrame", {0, 120}, {250, 176}), 110);
  IconInto(page.nextRankIcon.Get(), Frame(host, "NextFrame", {330, 128}, {170, 128}), 74);
  // Each arrow spans 181 to 215 from the centre line, between the middle frame, which ends at 125,
  // and the outer one, which begins at 245.
  Arrow(host, "ArrowLeft", {-198, 124}, true);
  Arrow(host, "ArrowRight", {198, 124}, false);
  // The outer frames end at 128 - 64 = 64 and the middle one at 120 - 88 = 32, so the texts start
  // 42 and 40 units below their frames.
  TextUnder(page.lowerRankText.Get(), {-330, 22}, font);
  TextUnder(page.currentRankText.Get(), {0, -8}, font);
  TextUnder(page.nextRankText.Get(), {330, 22}, font);

  ui::Image* formulaBox = Box(host, "FormulaBox", {-240, -190}, {420, 186});
  ui::Text* formula = MarketSkin::MakeText("Formula", RectTransform::Of(formulaBox->Owner()), font, 15, MarketSkin::TextColor,
                                           ui::TextAnchor::UpperLeft);
  RectTransform::Of(formula->Owner())->Stretch(22, 12, 14, 16);
  formula->enableWordWrapping = true;
  formula->overflow = ui::TextOverflow::Overflow;
  formula->lineSpacing = 6;
  formula->text = FormulaText();

  // The two boxes span -450 to -30 and 30 to 450, leaving 60 between them. This child's name is
  // also what the check at the top of the method looks for.
  ui::Image* topBox = Box(host, "TopBox", {240, -190}, {420, 186});
  ui::Text* top = MarketSkin::MakeText("TopText", RectTransform::Of(topBox->Owner()), font, 15, MarketSkin::TextColor,
                                       ui::TextAnchor::UpperLeft);
  RectTransform::Of(top->Owner())->Stretch(22, 80, 14, 16);
  top->enableWordWrapping = true;
  top->overflow = ui::TextOverflow::Overflow;
  top->lineSpacing = 6;
  top->richText = true;
  ui::Image* topFrame = MarketSkin::MakeImage("TopFrame", RectTransform::Of(topBox->Owner()), MarketSkin::ImageFrame());
  topFrame->type = ui::ImageType::Sliced;
  auto* frt = RectTransform::Of(topFrame->Owner());
  // Standing on the box's bottom edge, the frame takes the strip from 12 to 78 above it; the text
  // above is therefore given 80 where the formula has 12.
  frt->anchorMin = frt->anchorMax = frt->pivot = {0.5f, 0};
  frt->anchoredPosition = {0, 12};
  frt->sizeDelta = {96, 66};
  // Starts without a picture; the page fills it in through the returned handle.
  ui::Image* topIcon = MarketSkin::MakeImage("TopIcon", frt, nullptr);
  topIcon->preserveAspect = true;
  RectTransform::Of(topIcon->Owner())->Stretch(8, 8, 8, 8);
  out.topText = top;
  out.topIcon = topIcon;
  return out;
}

}  // namespace tdw
