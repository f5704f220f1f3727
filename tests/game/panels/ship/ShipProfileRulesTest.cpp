// The ship window's rules that need no world: the group separators, the battle-point row,
// the photo's downscaling steps and picture kinds, and the design cards' generated pictures
// against their pixel rules and their golden images.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/World.h"
#include "game/ranking/BattleRankDatabase.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/ranking/PlayerRankingStatsOnline.h"
#include "game/panels/ship/JpegPicture.h"
#include "render/ImageCodec.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using Size = ShipPanelUI::PhotoSize;

// Takes channels on the 0 to 255 scale but as floats, so an expected shade such as 58 + 46 * 19 /
// 24 = 94.42 stays unrounded; alpha is fixed at 1.
render::Color Rgb(float r, float g, float b) { return {r / 255, g / 255, b / 255, 1}; }

// Reads in binary so picture bytes arrive unchanged. A file that cannot be opened gives an empty
// string rather than an error, so the caller has to check what it decodes from it.
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ShipProfileRules, NumbersAndTheBattlePointRow) {
  EXPECT_EQ(ShipPanelUI::FormatNumber(1234567), "1.234.567");
  EXPECT_EQ(ShipPanelUI::FormatNumber(999), "999");
  // The minus sign is not counted as a digit of the group: -1000 gets one separator, after the 1.
  EXPECT_EQ(ShipPanelUI::FormatNumber(-1000), "-1.000");

  BattleRankDatabase ranks;
  // The third value is the points a rank requires, in rising order. With 1000 points the second
  // rank is reached, so the row shows the third rank's 5000.
  ranks.ranks = {{1, "Er", 0, ""}, {2, "Onbaşı", 1000, ""}, {3, "Çavuş", 5000, ""}};
  BattleRankDatabase zero;
  zero.ranks = {{1, "Er", 0, ""}};
  PlayerRankingStatsOnline stats;
  // A null stats pointer gives the dash even with a ladder present, and a null ladder gives the
  // points without a second number.
  const struct {
    const PlayerRankingStatsOnline* stats;
    int64_t bp;
    const BattleRankDatabase* ranks;
    const char* want;
  } rows[] = {
      {nullptr, 0, &ranks, "BP: -"},
      {&stats, 1234567, nullptr, "BP: 1.234.567"},
      {&stats, 10, &ranks, "BP: 10 / 1.000"},       // toward the next rank
      {&stats, 1000, &ranks, "BP: 1.000 / 5.000"},  // a rank reached: the next one's requirement
      {&stats, 7500, &ranks, "BP: 7.500 / 5.000"},  // over the top rank's requirement
      {&stats, 0, &zero, "BP: 0"},                  // no rank asks for points
      {&stats, 3, &zero, "BP: 3 / 3"},              // no rank reached or ahead: the points
  };
  for (const auto& r : rows) {
    // The rows share one stats object, so its points must be set before BattlePointRow reads them
    // through the pointer. In the row with null stats this write has no effect on the result.
    stats.battlePoint = r.bp;
    EXPECT_EQ(ShipPanelUI::BattlePointRow(r.stats, r.ranks), r.want) << r.bp;
  }
}

// Sizes are halved until the next half would fall below the target, and the last step lands on the
// target itself: 2000 x 1000 goes to 1000 x 500, then to 512 x 256 because 500 is already under
// 512. Halves drop the fraction but stop at one pixel, so 3 x 1500 becomes 1 x 750.
TEST(ShipProfileRules, PhotosShrinkByHalvingStepsAndNeverToZero) {
  const struct {
    int w, h;
    std::vector<Size> steps;
  } cases[] = {
      {1024, 600, {{512, 300}}},
      {2000, 1000, {{1000, 500}, {512, 256}}},
      {512, 512, {}},            // within the limit: the picture itself
      {4096, 2, {{2048, 1}, {1024, 1}, {512, 1}}},  // a sliver keeps one pixel of height
      {3, 1500, {{1, 750}, {1, 512}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    auto source = render::Texture::Create(c.w, c.h);
    source->Fill(render::Color(0.2f, 0.4f, 0.6f, 1));
    std::vector<Size> steps;
    // The last argument collects the size after each step, which lets the path be checked as well
    // as the end size.
    auto fitted = ShipPanelUI::FitToMaxSize(source, ShipPanelUI::MaxImageSize, &steps);
    EXPECT_EQ(steps, c.steps);
    // No steps means no scaling, so the expected size is the source's own.
    const Size last = c.steps.empty() ? Size{c.w, c.h} : c.steps.back();
    EXPECT_EQ(fitted->width(), last.width);
    EXPECT_EQ(fitted->height(), last.height);
    // Compares pointers: the very same texture comes back when nothing was scaled, and another one
    // otherwise.
    EXPECT_EQ(fitted == source, c.steps.empty());
    // Bilinear halving of a plain picture keeps its colour.
    EXPECT_EQ(fitted->GetPixel32(0, 0), source->GetPixel32(0, 0));
  }
  // Halves round to even: 5 x 1025 at 512 gives 2.49.. x 512.
  EXPECT_EQ(ShipPanelUI::FitTarget(5, 1025, 512), (Size{2, 512}));
  // The scaled width would be 512 / 100000, about 0.005, and is raised to one pixel.
  EXPECT_EQ(ShipPanelUI::FitTarget(1, 100000, 512), (Size{1, 512}));
}

TEST(ShipProfileRules, PicturesAreJudgedByTheirBytes) {
  auto tex = render::Texture::Create(7, 3);
  tex->Fill(render::Color(1, 0, 0, 1));
  // One blue pixel in the far corner makes the picture asymmetric, so a flipped or mirrored decode
  // shows up in the checks below.
  tex->SetPixel(6, 2, render::Color(0, 0, 1, 1));
  const std::string png = render::ImageCodec::EncodePng(*tex);
  ASSERT_FALSE(png.empty());
  // The explicit length of 17 is needed because the bytes contain zeros, at which a plain literal
  // would end. No picture data follows, so 1024 x 600 has to come from the header alone.
  const std::string jpegHeader = std::string("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x02\x58\x04\x00", 17);
  const struct {
    std::string bytes;
    render::ImageKind kind;
    // Empty when no size can be read, which may happen even when the kind is known, as with the
    // PNG cut to 12 bytes.
    std::optional<std::pair<int, int>> size;
  } cases[] = {
      {png, render::ImageKind::Png, std::pair{7, 3}},
      {jpegHeader, render::ImageKind::Jpeg, std::pair{1024, 600}},
      {"GIF89a......", render::ImageKind::Unknown, std::nullopt},
      {png.substr(0, 12), render::ImageKind::Png, std::nullopt},  // cut before the header
      {"\x89P", render::ImageKind::Unknown, std::nullopt},
      {"", render::ImageKind::Unknown, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(render::ImageCodec::KindOf(c.bytes), c.kind);
    auto size = render::ImageCodec::HeaderSize(c.bytes);
    // Stops the test on a mismatch, so that *c.size below is read only when it holds a value.
    ASSERT_EQ(size.has_value(), c.size.has_value());
    if (size) {
      // The extra parentheses keep the macro from splitting its arguments at the comma inside the
      // braces.
      EXPECT_EQ((std::pair{size->width, size->height}), *c.size);
    }
  }
  auto back = render::ImageCodec::Decode(png);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width(), 7);
  EXPECT_EQ(back->GetPixel32(6, 2), tex->GetPixel32(6, 2)) << "rows stay bottom first";
  EXPECT_EQ(back->GetPixel32(0, 0), tex->GetPixel32(0, 0));
  // A correct signature is not enough: what follows it must decode too, otherwise the result is
  // null.
  EXPECT_EQ(render::ImageCodec::Decode("\x89PNG\r\n\x1a\n garbage"), nullptr);

  // A real JPEG: judged, measured and decoded, its top rows on top.
  const std::string jpeg = test::JpegPicture(96, 40);
  ASSERT_GT(jpeg.size(), 100u) << "the JPEG writer made a file";
  EXPECT_EQ(render::ImageCodec::KindOf(jpeg), render::ImageKind::Jpeg);
  const auto size = render::ImageCodec::HeaderSize(jpeg);
  ASSERT_TRUE(size);
  EXPECT_EQ((std::pair{size->width, size->height}), (std::pair{96, 40}));
  auto photo = render::ImageCodec::Decode(jpeg);
  ASSERT_TRUE(photo);
  EXPECT_EQ(photo->width(), 96);
  EXPECT_EQ(photo->height(), 40);
  // Row 0 is the bottom one, so in a picture 40 high row 5 lies near the bottom and row 34 near
  // the top. The colour limits are loose because JPEG does not keep exact values.
  const render::Color32 bottom = photo->GetPixel32(48, 5), top = photo->GetPixel32(48, 34);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  // A partly readable picture is refused as a whole instead of being returned half filled.
  EXPECT_EQ(render::ImageCodec::Decode(jpeg.substr(0, jpeg.size() / 3)), nullptr) << "a file cut short";
}

TEST(ShipProfileRules, CardPicturesFollowTheirRules) {
  const render::Color32 frame{150, 142, 120, 255}, dark{14, 14, 14, 255}, gold{255, 222, 120, 255};
  // Pixels are judged at their centres. The shade's row 0 of 32 lies at 0.5 / 32, which gives
  // alpha 0.85 * (1 - 0.5 / 32) = 0.837, and row 31 gives 0.013.
  const struct {
    const char* what;
    render::Color got;
    render::Color want;
  } px[] = {
      {"button rim", CardSprites::ButtonPixel(0, 10, 16, 24), render::Color::From32(frame)},
      {"button inner line", CardSprites::ButtonPixel(1, 10, 16, 24), render::Color::From32(dark)},
      // Row 21 of 24: t = 21.5 / 24, u = 2 (t - 0.5) = 19 / 24; row 2: u = 2 t = 5 / 24.
      {"button top", CardSprites::ButtonPixel(5, 21, 16, 24), Rgb(58 + 46 * 19 / 24.0f, 58 + 46 * 19 / 24.0f, 60 + 48 * 19 / 24.0f)},
      {"button bottom", CardSprites::ButtonPixel(5, 2, 16, 24), Rgb(22 + 24 * 5 / 24.0f, 22 + 24 * 5 / 24.0f, 24 + 24 * 5 / 24.0f)},
      {"glow rim", CardSprites::GlowPixel(1, 16, 32, 32), render::Color::From32(gold)},
      {"glow at depth 6", CardSprites::GlowPixel(6, 16, 32, 32), render::Color(1, 0.85f, 0.4f, 0.7f * 0.25f)},
      {"glow deep", CardSprites::GlowPixel(16, 16, 32, 32), render::Color(1, 0.85f, 0.4f, 0)},
      {"shade bottom", CardSprites::ShadePixel(3, 0, 8, 32), render::Color(0, 0, 0, 0.85f * (1 - 0.5f / 32))},
      {"shade top", CardSprites::ShadePixel(3, 31, 8, 32), render::Color(0, 0, 0, 0.85f * (0.5f / 32))},
      {"lock body", CardSprites::LockPixel(30, 20, 96, 96), render::Color(1, 1, 1, 1)},
      {"lock keyhole", CardSprites::LockPixel(47, 33, 96, 96), render::Color(1, 1, 1, 0.15f)},
      {"lock key slot", CardSprites::LockPixel(48, 22, 96, 96), render::Color(1, 1, 1, 0.15f)},
      {"lock shackle top", CardSprites::LockPixel(47, 74, 96, 96), render::Color(1, 1, 1, 1)},
      {"lock leg", CardSprites::LockPixel(66, 50, 96, 96), render::Color(1, 1, 1, 1)},
      {"inside the shackle", CardSprites::LockPixel(47, 60, 96, 96), render::Color(1, 1, 1, 0)},
      {"corner", CardSprites::LockPixel(0, 0, 96, 96), render::Color(1, 1, 1, 0)},
  };
  for (const auto& p : px) {
    SCOPED_TRACE(p.what);
    // The tolerance is about half of one 8-bit step (1 / 255 = 0.0039), enough for float rounding
    // but not for a visible change of shade.
    EXPECT_NEAR(p.got.r, p.want.r, 2e-3f);
    EXPECT_NEAR(p.got.g, p.want.g, 2e-3f);
    EXPECT_NEAR(p.got.b, p.want.b, 2e-3f);
    EXPECT_NEAR(p.got.a, p.want.a, 2e-3f);
  }
  // The signed distance to the edge, negative inside, measured from the centre. The nearest sides
  // of a 64 x 48 box are 24 away; at x = 40 the point is 40 - 32 = 8 outside.
  EXPECT_NEAR(CardSprites::RoundRect(0, 0, 64, 48, 8), -24, 1e-4f);
  EXPECT_NEAR(CardSprites::RoundRect(40, 0, 64, 48, 8), 8, 1e-4f);

  // The drawn pictures, once per process, against their golden images (regenerate with
  // TDW_WRITE_GOLDEN=1 after a deliberate change of a rule).
  const struct {
    const char* file;
    std::shared_ptr<render::Sprite> sprite;
    int w, h;
    render::Border border;
  } sprites[] = {{"card_lock.png", CardSprites::Lock(), 96, 96, {}},
                 {"card_shade.png", CardSprites::Shade(), 8, 32, {}},
                 {"card_button.png", CardSprites::Button(), 16, 24, {3, 3, 3, 3}},
                 {"card_glow.png", CardSprites::Glow(), 32, 32, {12, 12, 12, 12}}};
  // Must come after the table above, whose four calls ask for the pictures: together they cost one
  // drawing.
  EXPECT_EQ(CardSprites::drawCount(), 1);
  // Points into the source tree, so regenerated images replace the ones kept with the tests.
  const auto dir = engine::SourceDataDir().parent_path() / "tests" / "game" / "panels" / "ship" / "golden";
  for (const auto& s : sprites) {
    SCOPED_TRACE(s.file);
    ASSERT_TRUE(s.sprite && s.sprite->texture());
    const auto& t = *s.sprite->texture();
    EXPECT_EQ(t.width(), s.w);
    EXPECT_EQ(t.height(), s.h);
    EXPECT_EQ(s.sprite->border(), s.border);
    EXPECT_EQ(t.filterMode, render::FilterMode::Bilinear);
    // Only the variable's presence counts, so TDW_WRITE_GOLDEN=0 writes too. The size, border and
    // filter checks above still run; the comparison is skipped.
    if (std::getenv("TDW_WRITE_GOLDEN")) {
      std::ofstream(dir / s.file, std::ios::binary) << render::ImageCodec::EncodePng(t);
      continue;
    }
    auto golden = render::ImageCodec::Decode(Slurp(dir / s.file));
    ASSERT_TRUE(golden) << "golden image missing";
    // Decoded pixels are compared exactly, not file bytes, so a different PNG compression of the
    // same picture still passes.
    EXPECT_EQ(golden->pixels(), t.pixels());
  }
  // Checks for the same sprite object, not merely an equal picture.
  EXPECT_EQ(CardSprites::Lock(), sprites[0].sprite) << "kept for the process";
}

}  // namespace
}  // namespace tdw
