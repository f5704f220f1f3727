// The castle window in the real game scene, played through the headless client driver: opened
// from its top-bar button beside the trophy button, a slot bought, the details window opened,
// a skill bought and activated; the window and the details window saved as pictures. And the
// empty slot's picture, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdio>

#include "game/shell/CameraRig.h"
#include "ClientDriver.h"
#include "game/castles/CastleDatabase.h"
#include "game/castles/PlayerCastleOnline.h"
#include "game/common/PlayerSaveUtility.h"
#include "game/panels/castles/CastlePanelUI.h"
#include "game/panels/hud/TopPanelUI.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {
namespace {

using render::Color;

// Each channel may differ by 1e-4, enough for float rounding but far less than the gap between two
// of the colors compared here. Alpha counts too, so a transparent pixel must really have alpha 0.
void ExpectColor(Color got, Color want) {
  EXPECT_NEAR(got.r, want.r, 1e-4f);
  EXPECT_NEAR(got.g, want.g, 1e-4f);
  EXPECT_NEAR(got.b, want.b, 1e-4f);
  EXPECT_NEAR(got.a, want.a, 1e-4f);
}

// PlusPixel is called without a world or a client, so this test needs no rig. Neighbouring samples
// pin the edges: on row 32 the bar still holds at x = 46 and the disc shows at 47; in column 32
// the ring holds at y = 60 and y = 61 is already transparent.
TEST(CastlePanel, ThePlusPictureByPixel) {
  struct Row {
    int x, y;
    Color want;
  };
  const Color disc{0.8f, 0.6f, 0.18f, 1}, ring{0.92f, 0.72f, 0.25f, 1}, bar{0.25f, 0.16f, 0.05f, 1}, none{0, 0, 0, 0};
  const Row rows[] = {
      {32, 32, bar},   {46, 32, bar},   {47, 32, disc},  {32, 46, bar},   {32, 47, disc}, {37, 37, disc},
      {36, 36, disc},  {17, 29, bar},   {32, 56, ring},  {32, 60, ring},  {32, 61, none}, {0, 0, none},
      {63, 63, none},  {14, 14, ring},
  };
  for (const Row& r : rows) {
    // ExpectColor reports its own lines on a failure, so the trace adds which pixel was read, for
    // example "32,47".
    SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
    ExpectColor(CastlePanelUI::PlusPixel(r.x, r.y), r.want);
  }
}

// Ties a pointer driver to a running rig. The constructor dereferences rig.client and the hook
// keeps a reference to the rig, so build it after StartClient and let the rig outlive it.
struct Drive {
  explicit Drive(test::CameraRig& rig)
      : driver(*rig.client, {.width = 1280, .height = 720,
                             .pictureDir = std::filesystem::temp_directory_path() / "tidewatch-castles"}) {
    // The driver is given only the client. This hook steps the server by the same dt, so that
    // purchases sent by a click can be answered while the driver runs.
    driver.beside = [&rig](double dt) { rig.server->Step(dt); };
  }
  clientdriver::ClientDriver driver;
};

// One long session in which each stage builds on the state left by the one before. ASSERT guards
// what later lines dereference or depend on; EXPECT lets the rest of the session go on.
TEST(CastlePanel, OpenBuyASlotAndASkillAndActivateItThroughThePointer) {
  test::CameraRig rig;
  {
    // The balance is written in the server's world before the client starts, so it is in place at
    // login. It has to cover two slot levels and one skill.
    engine::World::Scope s(*rig.server);
    PlayerSaveUtility::SaveLong(7, "Wallet_Pearl", 500000);
  }
  rig.StartClient(1280, 720);
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  Drive d(rig);
  auto& driver = d.driver;
  driver.Seconds(0.5);
  // Stays current to the end of the test, because CastlePanelUI::Instance() takes no world and has
  // to find the client's.
  engine::World::Scope scope(*rig.client);
  CastlePanelUI* panel = CastlePanelUI::Instance();
  ASSERT_TRUE(panel) << "made when the local player started";
  EXPECT_FALSE(panel->IsOpen());

  // The button sits in the top bar's button bar beside the trophy button, on its line.
  TopPanelUI* top = TopPanelUI::Find(*rig.client);
  ASSERT_TRUE(top && top->trophyButton.Get());
  engine::GameObject* button = driver.Find("CastleButton");
  ASSERT_TRUE(button);
  EXPECT_EQ(button->parent(), top->ButtonBar());
  auto castleRect = driver.RectOf(button), trophyRect = driver.RectOf(top->trophyButton->Owner());
  ASSERT_TRUE(castleRect && trophyRect);
  // Equal height alone would also pass for two buttons lying on top of each other, hence the
  // overlap check that follows.
  EXPECT_NEAR(castleRect->y, trophyRect->y, 1.0f);
  EXPECT_FALSE(castleRect->Overlaps(*trophyRect));

  ASSERT_TRUE(driver.Click("CastleButton")) << driver.lastError();
  driver.Frames(2);
  ASSERT_TRUE(panel->IsOpen());
  EXPECT_FALSE(panel->DetailsOpen());
  auto* window = ui::RectTransform::Of(driver.Find("CastleWindow"));
  EXPECT_EQ(window->sizeDelta, (engine::Vec2{1000, 563}));
  for (int n = 0; n < 9; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(panel->cellLevels[static_cast<size_t>(n)]->text, "0/5");
    // The icon's tint tells three states apart: this dull brown for a slot not bought, Gold for a
    // bought slot without a skill, and white once a skill is active in it.
    ExpectColor(panel->cellIcons[static_cast<size_t>(n)]->color, {0.5f, 0.45f, 0.35f, 1});
    EXPECT_EQ(panel->cellIcons[static_cast<size_t>(n)]->sprite, panel->plusSprite);
  }
  std::printf("picture: %s\n", driver.Shot("castle-window.png").string().c_str());
  // Where the details open, a line says what a slot's click does; the details take its place.
  ASSERT_TRUE(panel->hintText.Get());
  EXPECT_TRUE(panel->hintText->Owner()->activeInHierarchy());
  EXPECT_EQ(panel->hintText->text, "Bir yuvaya tıkla: o kalenin yuvaları ve yetenekleri burada açılır.");

  // Cell 4 opens castle 1 with its middle slot selected.
  ASSERT_TRUE(driver.Click("Slot4")) << driver.lastError();
  driver.Frames(2);
  EXPECT_TRUE(panel->DetailsOpen());
  EXPECT_FALSE(panel->hintText->Owner()->activeInHierarchy());
  // The details frame ends above the castle boxes, clear of their names.
  {
    auto detailsBox = driver.RectOf(panel->details.Get()), boxTop = driver.RectOf(driver.Find("Castle0"));
    ASSERT_TRUE(detailsBox && boxTop);
    // Here y grows downward, so the lower edge of the details is y + height and must be smaller
    // than the top of the castle box.
    EXPECT_LT(detailsBox->y + detailsBox->height, boxTop->y);
  }
  EXPECT_EQ(panel->detailsCastle, 1);
  // selectedSlot counts through all castles, while slotRows counts within the open one. With three
  // slots to a castle, cell 4 gives castle 4 / 3 = 1 and row 4 % 3 = 1, the highlighted row below.
  EXPECT_EQ(panel->selectedSlot, 4);
  ExpectColor(panel->slotRows[1].background->color, {0.55f, 0.36f, 0.12f, 0.95f});
  ExpectColor(panel->slotRows[0].background->color, {0.3f, 0.17f, 0.08f, 0.92f});

  // Castle 0, slot 0: buy two slot levels, then its first skill, and activate it.
  ASSERT_TRUE(driver.Click("Slot0")) << driver.lastError();
  driver.Frames(2);
  EXPECT_EQ(panel->slotRows[0].buyLabel->text, "Slot Satın Al (50.000)");
  for (auto* row : {&panel->skillRows[0]}) EXPECT_FALSE(row->activate->interactable) << "no skill owned yet";
  auto* serverCastle = rig.ServerShip()->GetComponent<PlayerCastleOnline>();
  auto* castle = rig.ClientShip()->GetComponent<PlayerCastleOnline>();
  for (int level = 1; level <= 2; ++level) {
    ASSERT_TRUE(driver.Click("BuySlot")) << driver.lastError();
    // Waits for the client's copy to reach the new level before clicking again, so the second
    // purchase starts from the result of the first. The frames after it let the panel's labels
    // catch up.
    ASSERT_TRUE(driver.WaitUntil([&] { return castle->GetSlotLevel(0) == level; }, 10));
    driver.Frames(2);
  }
  EXPECT_EQ(serverCastle->GetSlotLevel(0), 2);
  EXPECT_EQ(panel->cellLevels[0]->text, "2/5");
  ExpectColor(panel->cellIcons[0]->color, CastlePanelUI::Gold);
  EXPECT_EQ(panel->slotRows[0].buyLabel->text, "Slot Satın Al (150.000)");
  ASSERT_TRUE(driver.Click("BuySkill")) << driver.lastError();
  ASSERT_TRUE(driver.WaitUntil([&] { return castle->GetSkillLevel(0) == 1; }, 10));
  driver.Frames(2);
  ASSERT_TRUE(panel->skillRows[0].activate->interactable);
  ASSERT_TRUE(driver.Click("Activate")) << driver.lastError();
  // Slot 0 now holds skill 0, so 0 is a real skill number here and not a sign of an empty slot.
  ASSERT_TRUE(driver.WaitUntil([&] { return castle->GetSlotSkill(0) == 0; }, 10));
  driver.Frames(2);
  EXPECT_EQ(serverCastle->GetSlotSkill(0), 0);
  ExpectColor(panel->cellIcons[0]->color, Color::White());
  EXPECT_NE(panel->skillRows[0].name->text.find("Yuvada"), std::string::npos);
  EXPECT_FALSE(panel->skillRows[0].activate->interactable) << "already in the selected slot";
  EXPECT_TRUE(panel->slotRows[0].remove->Owner()->activeSelf());
  std::printf("picture: %s\n", driver.Shot("castle-details.png").string().c_str());

  ASSERT_TRUE(driver.Click("CastleButton")) << driver.lastError();
  EXPECT_FALSE(panel->IsOpen());
}

TEST(CastlePanel, AClosedTableMakesNeitherWindowNorButton) {
  test::CameraRig rig;
  rig.StartClient(1280, 720);
  {
    engine::World::Scope s(*rig.client);
    // Changes a copy, so the loaded table itself keeps its active flag.
    CastleDatabase closed = *CastleDatabase::Load();
    closed.active = false;
    // Must happen before login completes, because the panel is made when the local player starts
    // and would otherwise see the open table.
    CastleDatabase::Install(*rig.client, closed);
  }
  ASSERT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
  // Gives a panel time to appear, so that its absence below means something. The top bar is
  // asserted first for the same reason: a missing bar would also have no button.
  rig.Step(30);
  engine::World::Scope s(*rig.client);
  EXPECT_FALSE(CastlePanelUI::Instance());
  TopPanelUI* top = TopPanelUI::Find(*rig.client);
  ASSERT_TRUE(top);
  EXPECT_FALSE(top->ButtonBar()->FindChild("CastleButton"));
}

}  // namespace
}  // namespace tdw
