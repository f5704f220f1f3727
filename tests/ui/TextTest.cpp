// Text measurement, wrapping, fitting and markup.
#include <gtest/gtest.h>

#include "ui/RichText.h"
#include "UiFixture.h"

using namespace tdw;
using engine::Vec2;

namespace {
ui::Text* Label(test::UiWorld& u, const std::string& s, Vec2 size, float fontSize = 16) {
  auto* go = u.Box("Label", nullptr, {0, 0}, size);
  auto* t = go->AddComponent<ui::Text>();
  t->text = s;
  t->fontSize = fontSize;
  return t;
}
}  // namespace

TEST(TextTest, PreferredSizeFollowsTheTextTheFontAndTheSpacing) {
  test::UiWorld u;
  auto* t = Label(u, "Tidewatch", {400, 40});
  Vec2 p = t->GetPreferredValues("Tidewatch");
  EXPECT_GT(p.x, 50);
  EXPECT_LT(p.x, 120);
  EXPECT_GT(p.y, 14);
  EXPECT_LT(p.y, 25);
  EXPECT_GT(t->GetPreferredValues("Tidewatch Tidewatch").x, p.x * 1.9f);
  t->fontSize = 32;
  EXPECT_GT(t->GetPreferredValues("Tidewatch").x, p.x * 1.8f);
  t->fontSize = 16;
  t->characterSpacing = 2;
  EXPECT_NEAR(t->GetPreferredValues("Tidewatch").x, p.x + 2 * 8, 1.01f);  // between 9 letters
  t->characterSpacing = 0;
  t->margin = {5, 0, 7, 0};
  EXPECT_NEAR(t->GetPreferredValues("Tidewatch").x, p.x + 12, 1e-3);
  t->fontStyle = ui::FontStyle::Bold;
  t->margin = {};
  EXPECT_GT(t->GetPreferredValues("Tidewatch").x, p.x);
  // Turkish letters are measured like any other.
  EXPECT_GT(t->GetPreferredValues("ğüşiöçİ").x, 30);
}

TEST(TextTest, WrapsAtSpacesAndCutsWithAnEllipsis) {
  test::UiWorld u;
  auto* t = Label(u, "one two three four five six seven eight", {120, 200});
  EXPECT_GT(t->layout().lines.size(), 2u);
  for (const auto& line : t->layout().lines) EXPECT_LE(line.width, 120.5f);
  EXPECT_EQ(t->renderedText().find("  "), std::string::npos);
  EXPECT_FALSE(t->isTextOverflowing());
  // The wrapped height is what layout asks for.
  EXPECT_NEAR(t->preferredHeight(), t->layout().height, 1e-3);

  // One line, too narrow: cut with an ellipsis inside the box.
  t->enableWordWrapping = false;
  t->overflow = ui::TextOverflow::Ellipsis;
  EXPECT_TRUE(t->isTextOverflowing());
  ASSERT_EQ(t->layout().lines.size(), 1u);
  EXPECT_LE(t->layout().lines[0].width, 120.5f);
  std::string shown = t->renderedText();
  EXPECT_EQ(shown.substr(0, 4), "one ");
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  t->overflow = ui::TextOverflow::Truncate;
  EXPECT_EQ(t->renderedText().find("\u2026"), std::string::npos);

  // Wrapped but too tall: the last line that fits ends with the ellipsis.
  t->enableWordWrapping = true;
  t->overflow = ui::TextOverflow::Ellipsis;
  ui::RectTransform::Of(&t->gameObject())->sizeDelta = {120, 40};
  EXPECT_TRUE(t->isTruncated());
  EXPECT_LE(t->layout().height, 40.5f);
  shown = t->renderedText();
  EXPECT_EQ(shown.substr(shown.size() - 3), "\u2026");
  // A word longer than the line is broken.
  t->text = "Supercalifragilisticexpialidocious";
  t->overflow = ui::TextOverflow::Overflow;
  ui::RectTransform::Of(&t->gameObject())->sizeDelta = {60, 400};
  EXPECT_GT(t->layout().lines.size(), 2u);
}

TEST(TextTest, AutoSizePicksTheLargestSizeThatFits) {
  test::UiWorld u;
  auto* t = Label(u, "A fairly long sentence that has to fit", {150, 40});
  t->enableAutoSizing = true;
  t->fontSizeMin = 8;
  t->fontSizeMax = 40;
  float size = t->resolvedFontSize();
  EXPECT_GE(size, 8);
  EXPECT_LT(size, 40);
  EXPECT_FALSE(t->isTextOverflowing());
  // One size larger would not fit.
  t->enableAutoSizing = false;
  t->fontSize = size + 1;
  EXPECT_TRUE(t->isTextOverflowing());
  // Short text takes the maximum.
  t->enableAutoSizing = true;
  t->text = "Hi";
  ui::RectTransform::Of(&t->gameObject())->sizeDelta = {400, 200};
  EXPECT_EQ(t->resolvedFontSize(), 40);
  // Nothing fits: the minimum.
  ui::RectTransform::Of(&t->gameObject())->sizeDelta = {2, 2};
  EXPECT_EQ(t->resolvedFontSize(), 8);
}

TEST(TextTest, MarkupSetsStylesAndPlayerTextIsEscaped) {
  ui::TextStyle base;
  base.size = 20;
  auto p = ui::RichText::Parse(
      "a<b>B</b><color=#FF000080>c</color><size=150%>d</size><i><size=+2>e</size></i><link=\"q1\">f</link>"
      "<noparse><b></noparse><foo><nobr>1/5</nobr>",
      base, true);
  std::u32string shown;
  for (auto& c : p.chars) shown.push_back(c.cp);
  EXPECT_TRUE(shown == U"aBcdef<b><foo>1/5");
  auto style = [&](size_t i) { return p.styles[p.chars[i].style]; };
  EXPECT_FALSE(style(0).bold);
  EXPECT_TRUE(style(1).bold);
  EXPECT_EQ(style(2).color.To32(), (render::Color32{255, 0, 0, 128}));
  EXPECT_FLOAT_EQ(style(3).size, 30);
  EXPECT_TRUE(style(4).italic);
  EXPECT_FLOAT_EQ(style(4).size, 22);
  ASSERT_GE(style(5).link, 0);
  EXPECT_EQ(p.links[static_cast<size_t>(style(5).link)], "q1");
  EXPECT_FALSE(style(6).bold);  // <b> inside noparse is text
  EXPECT_EQ(style(6).link, -1);

  // Player text cannot open tags, not even by closing a no-parse span.
  for (std::string evil : {"<b>bold</b>", "</noparse><color=red>x", "<link=\"hack\">click</link>", "a < b > c"}) {
    SCOPED_TRACE(evil);
    auto q = ui::RichText::Parse("<color=#00FF00>" + ui::RichText::Escape(evil) + "</color>", base, true);
    std::string out;
    for (auto& c : q.chars) out.push_back(static_cast<char>(c.cp));
    EXPECT_EQ(out, evil);
    for (auto& c : q.chars) {
      EXPECT_FALSE(q.styles[c.style].bold);
      EXPECT_EQ(q.styles[c.style].link, -1);
      EXPECT_EQ(q.styles[c.style].color.To32(), (render::Color32{0, 255, 0, 255}));
    }
  }
  EXPECT_EQ(ui::RichText::StripTags("<b>Gold</b> <color=yellow>100</color>"), "Gold 100");
  // A mark colours the box behind its characters; each character knows where the markup can
  // wrap it (a no-parse span from its opening tag).
  auto m = ui::RichText::Parse("x<mark=#3399FF55>yç</mark>" + ui::RichText::Escape("<") + "w", base, true);
  ASSERT_EQ(m.chars.size(), 5u);
  EXPECT_EQ(m.styles[m.chars[0].style].mark.a, 0.0f);
  EXPECT_EQ(m.styles[m.chars[1].style].mark.To32(), (render::Color32{51, 153, 255, 85}));
  EXPECT_EQ(m.styles[m.chars[2].style].mark.To32(), (render::Color32{51, 153, 255, 85}));
  EXPECT_EQ(m.styles[m.chars[3].style].mark.a, 0.0f);
  const int offsets[] = {0, 17, 18, 27, 47};  // "ç" takes two bytes; "<noparse><</noparse>" twenty
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(m.chars[i].markupOffset, offsets[i]) << i;
  // A struck-through span (an old price) and the text after it.
  auto st = ui::RichText::Parse("<s>40</s> 36", base, true);
  ASSERT_EQ(st.chars.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(st.styles[st.chars[i].style].strikethrough, i < 2) << i;
  // Without rich text the tags are shown.
  EXPECT_EQ(ui::RichText::Parse("<b>x</b>", base, false).chars.size(), 8u);
}

TEST(TextTest, ClickingALinkReportsItsId) {
  test::UiWorld u;
  auto* t = Label(u, "see <link=\"quest:7\">the quest</link> now", {400, 40});
  t->gameObject().AddComponent<ui::TextLinkHandler>();
  std::vector<std::string> clicked;
  t->onLinkClicked.AddListener([&](const std::string& id) { clicked.push_back(id); });
  // Find the screen point of the link's first glyph.
  const auto& lay = t->layout();
  int glyph = -1;
  for (size_t i = 0; i < lay.glyphs.size(); ++i)
    if (lay.styles[lay.glyphs[i].style].link >= 0) { glyph = static_cast<int>(i); break; }
  ASSERT_GE(glyph, 0);
  Vec2 local = t->GlyphOrigin(glyph) + Vec2{3, -8};
  engine::Vec3 w = t->transform().TransformPoint({local.x, local.y, 0});
  u.Click(w.xy());
  EXPECT_EQ(clicked, (std::vector<std::string>{"quest:7"}));
  Vec2 first = t->GlyphOrigin(0) + Vec2{2, -8};
  engine::Vec3 w0 = t->transform().TransformPoint({first.x, first.y, 0});
  u.Click(w0.xy());  // plain text: nothing
  EXPECT_EQ(clicked.size(), 1u);
}
