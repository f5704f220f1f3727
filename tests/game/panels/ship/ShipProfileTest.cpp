// The ship window's general page, design cards, profile photo and the favourites panel on a
// client of the real server, played through the headless client driver: rows, rename, the
// code window, choosing designs and favourites, the photo kept per account, and the
// favourites panel's states over a restart of the client. Pages are saved as pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "ClientDriver.h"
#include "audio/AudioSystem.h"
#include "game/data/LocalizationManager.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "game/loadout/SkinViewEvents.h"
#include "game/panels/common/DraggablePanel.h"
#include "game/panels/common/TooltipUI.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/market/RedeemPanelUI.h"
#include "game/panels/ship/FavoriteDesignsPanelUI.h"
#include "game/panels/ship/RuntimePathInputUI.h"
#include "game/panels/ship/ShipPanelSkin.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "game/panels/ship/ShipSkinButtonUI.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/AudioManager.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "game/panels/ship/JpegPicture.h"
#include "render/ImageCodec.h"
#include "render/Renderer.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/InputField.h"
#include "ui/LayoutGroup.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/Crypto.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"
#include "ShipWindowRig.h"

namespace tdw {
namespace {

using test::Part;
using ui::RectTransform;
namespace fs = std::filesystem;

struct ProfileRig : test::ShipWindowRig {
  explicit ProfileRig(const char* pictureFolder) : test::ShipWindowRig(pictureFolder) { Start(); }
  void Start() {
    StartClient();
    // The account's elite points and designs are loaded a moment after the login.
    EXPECT_TRUE(driver->WaitUntil([&] {
      return Part<PlayerStatsOnline>(serverShip)->eliteLoaded && Part<PlayerShipSkinOnline>(serverShip)->skinsLoaded;
    }));
  }
  void Restart() {
    driver.reset();
    rig.StopClient();
    for (int i = 0; i < 30; ++i) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(rig.dt);
    }
    Start();
  }
  // Runs on the server world.
  template <typename F>
  void OnServer(F f) {
    engine::World::Scope s(*rig.server);
    f();
  }
  bool ClickObject(const engine::GameObject* g) {
    auto r = driver->RectOf(g);
    if (!r) return false;
    return driver->ClickAt({r->x + r->width / 2, r->y + r->height / 2});
  }
  std::string LastClip() {
    const auto& h = audio::AudioSystem::Of(*rig.client).History();
    return h.empty() ? "" : h.back().clip;
  }
  ShipSkinButtonUI* Card(int id) {
    engine::GameObject* g = panel->skinContent.Get()->gameObject().FindChild("Skin_" + std::to_string(id));
    return g ? g->GetComponent<ShipSkinButtonUI>() : nullptr;
  }
};

TEST(ShipProfile, GeneralPageRowsRenameAndTheCodeWindow) {
  ProfileRig r("tidewatch-ship-profile");
  ASSERT_NE(r.panel, nullptr);
  ASSERT_TRUE(r.driver->ready());
  UIAudioManager* ui = nullptr;
  {
    engine::World::Scope s(*r.rig.client);
    ui = UIAudioManager::Instance();
  }
  ASSERT_TRUE(ui && ui->menuOpenSound && ui->menuCloseSound);
  const std::string openClip = ui->menuOpenSound->name(), closeClip = ui->menuCloseSound->name();

  // The window hid itself at its first start with the close sound (it started inside the
  // scene's start, before any press).
  EXPECT_FALSE(r.panel->IsShown());
  r.OnServer([&] {
    r.Server<PlayerStatsOnline>()->ServerSetElitePoint(1234567);
    r.Server<PlayerShipProfileOnline>()->nameChangeCooldownUntil = r.rig.server->utc().UnixSeconds() + 59;
  });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.Client<PlayerStatsOnline>()->elitePoint == 1234567; }));
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  r.driver->Frames(2);
  ASSERT_TRUE(r.panel->IsShown());
  EXPECT_EQ(r.panel->ShownPage(), r.panel->generalPage.Get());
  EXPECT_EQ(r.LastClip(), openClip);

  // The eight rows as the local ship's components give them; the window keeps the profile it found.
  auto* profile = r.Client<PlayerShipProfileOnline>();
  EXPECT_EQ(r.panel->localProfile.Get(), profile);
  const struct {
    ui::Text* row;
    std::string want;
  } rows[] = {
      {r.panel->userIdText.Get(), "Kullanıcı ID: " + std::to_string(profile->accountId.Value())},
      {r.panel->registerDateText.Get(), "Kayıt süresi: " + profile->registerDateText.Value()},
      {r.panel->premiumDateText.Get(), "Premium: -"},
      {r.panel->levelText.Get(), "Seviye: 1"},
      {r.panel->epText.Get(), "EP: 1.234.567"},
      {r.panel->battlePointText.Get(), "BP: 0 / 100"},  // the shipped ladder's first rank
      {r.panel->fleetText.Get(), "Filo: -"},
  };
  for (const auto& row : rows) {
    ASSERT_NE(row.row, nullptr);
    EXPECT_EQ(row.row->text, row.want);
  }
  EXPECT_TRUE(r.panel->xpText.Get()->text.starts_with("XP: 0 / ")) << r.panel->xpText.Get()->text;
  {
    // The bar between the reached level's requirement and the next one's.
    const int level = r.Client<PlayerStatsOnline>()->eliteLevel;
    const int a = PlayerStatsOnline::GetRequiredPointForLevel(level), b = PlayerStatsOnline::GetRequiredPointForLevel(level + 1);
    ASSERT_LT(level, PlayerStatsOnline::MaxEliteLevel);
    const float progress = static_cast<float>(1234567 - a) / static_cast<float>(b - a);
    EXPECT_FLOAT_EQ(r.panel->eliteBarFill.Get()->fillAmount,
                    ShipPanelSkin::EliteFill(level, progress, PlayerStatsOnline::MaxEliteLevel));
    EXPECT_EQ(r.panel->eliteBarText.Get()->text, "1.234.567 / " + ShipPanelUI::FormatNumber(b) + " EP");
  }
  // 59 seconds of cooldown: "0s 0dk", field and button disabled.
  auto* save = r.panel->saveButton.Get();
  EXPECT_EQ(save->Owner()->GetComponentsInChildren<ui::Text>(true).front()->text, "0s 0dk");
  EXPECT_FALSE(save->interactable);
  EXPECT_FALSE(r.panel->usernameInput.Get()->interactable);
  {
    // The level component's own hook redraws two rows.
    engine::World::Scope s(*r.rig.client);
    r.panel->SetLevelInfo(9, 1500, 0);
    EXPECT_EQ(r.panel->levelText.Get()->text, "Seviye: 9");
    EXPECT_EQ(r.panel->xpText.Get()->text, "XP: 1.500 / MAX");
  }
  r.Shot("ship_panel_profile.png", "ship window, general page with its rows");

  // The cooldown over: typing survives a refresh; the save button sends the text as typed
  // and the new name comes back through the synchronised field.
  r.OnServer([&] { r.Server<PlayerShipProfileOnline>()->nameChangeCooldownUntil = 0; });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return save->interactable; }));
  ASSERT_TRUE(r.driver->Click("UsernameInput")) << r.driver->lastError();
  {
    engine::World::Scope s(*r.rig.client);
    r.panel->usernameInput.Get()->SelectAll();
  }
  r.driver->Type("DenizKurdu");
  const int top = PlayerStatsOnline::GetRequiredPointForLevel(PlayerStatsOnline::MaxEliteLevel);
  r.OnServer([&] { r.Server<PlayerStatsOnline>()->ServerSetElitePoint(top); });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.panel->epText.Get()->text == "EP: " + ShipPanelUI::FormatNumber(top); }));
  EXPECT_EQ(r.panel->usernameInput.Get()->text(), "DenizKurdu") << "a refresh keeps what is being typed";
  EXPECT_FLOAT_EQ(r.panel->eliteBarFill.Get()->fillAmount, 1) << "the top elite level fills the bar";
  EXPECT_EQ(r.panel->eliteBarText.Get()->text, ShipPanelUI::FormatNumber(top) + " EP");
  ASSERT_TRUE(r.driver->Click("SaveButton")) << r.driver->lastError();
  ASSERT_TRUE(r.driver->WaitUntil([&] { return profile->playerName.Value() == "DenizKurdu"; }));
  EXPECT_EQ(r.Server<PlayerShipProfileOnline>()->playerName.Value(), "DenizKurdu");
  r.driver->Frames(2);
  EXPECT_FALSE(save->interactable) << "the rename started the cooldown";

  // The code button opens the code window.
  auto* redeem = r.rig.client->FindObjectOfType<RedeemPanelUI>(true);
  ASSERT_NE(redeem, nullptr);
  EXPECT_FALSE(redeem->IsOpen());
  ASSERT_TRUE(r.driver->Click("RedeemCodeButton")) << r.driver->lastError();
  r.driver->Frames(2);
  EXPECT_TRUE(redeem->IsOpen());
  {
    engine::World::Scope s(*r.rig.client);
    redeem->root.Get()->SetActive(false);
    r.panel->Hide();
  }
  EXPECT_EQ(r.LastClip(), closeClip);
  EXPECT_FALSE(r.panel->IsShown());
}

TEST(ShipProfile, DesignCardsChooseMarkAndFavourThemFromThePanel) {
  ProfileRig r("tidewatch-ship-designs");
  ASSERT_TRUE(r.driver->ready());
  auto* skins = r.Client<PlayerShipSkinOnline>();
  auto* serverSkins = r.Server<PlayerShipSkinOnline>();
  // Elite level 3; two special designs won.
  r.OnServer([&] {
    r.Server<PlayerStatsOnline>()->ServerSetElitePoint(PlayerStatsOnline::GetRequiredPointForLevel(3));
    serverSkins->ServerUnlockSpecialSkin(50);
    serverSkins->ServerUnlockSpecialSkin(51);
  });
  ASSERT_TRUE(r.driver->WaitUntil([&] {
    return r.Client<PlayerStatsOnline>()->eliteLevel == 3 && skins->HasSpecialSkin(50) && skins->HasSpecialSkin(51);
  }));
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  ASSERT_TRUE(r.driver->Click("Tab_Ships")) << r.driver->lastError();
  r.driver->Frames(2);
  ASSERT_EQ(r.panel->ShownPage(), r.panel->designPage.Get());
  EXPECT_EQ(r.panel->GridColumnCount(), 5);
  engine::GameObject* content = &r.panel->skinContent.Get()->gameObject();
  // Fifteen elite designs fill three rows; the two won special designs start the fourth.
  auto names = [&] {
    std::vector<std::string> n;
    for (auto* c : content->children()) n.push_back(c->name());
    return n;
  };
  auto all = names();
  ASSERT_EQ(all.size(), 17u);
  EXPECT_EQ(all[0], "Skin_1");
  EXPECT_EQ(all[15], "Skin_50");
  EXPECT_EQ(all[16], "Skin_51");
  r.Shot("ship_panel_cards.png", "ship window, design cards");
  {
    // Seven elite designs in five columns: three spacers close the second row and the won
    // special designs start the third; without a won special design there is no spacer.
    engine::World::Scope s(*r.rig.client);
    const auto shipped = skins->skins;
    std::erase_if(skins->skins.Edit(), [](const auto& d) { return d->skinCategory == ShipSkinCategory::Elite && d->skinId > 7; });
    r.panel->BuildSkinButtons();
    all = names();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 7, all.begin() + 10), std::vector<std::string>(3, "RowSpacer"));
    EXPECT_EQ(all[10], "Skin_50");
    std::erase_if(skins->skins.Edit(), [](const auto& d) { return d->skinCategory == ShipSkinCategory::Special; });
    r.panel->BuildSkinButtons();
    EXPECT_EQ(names().size(), 7u);
    skins->skins = shipped;
    r.panel->BuildSkinButtons();
  }

  // The three card states: locked, in use, free.
  {
    engine::World::Scope s(*r.rig.client);
    const struct {
      int id;
      bool unlocked, inUse, clickable, lockShown, starShown;
      const char* label;
      render::Color labelColor;
      float picture;
    } states[] = {
        {1, true, true, false, false, true, "Kullanılıyor", ShipSkinButtonUI::InUseLabel, 1},
        {2, true, false, true, false, true, "Gemiyi Seç", render::Color::White(), 1},
        {4, false, false, false, true, false, "Gemiyi Seç", ShipSkinButtonUI::LockedLabel, 0.42f},
        {50, true, false, true, false, true, "Gemiyi Seç", render::Color::White(), 1},
    };
    for (const auto& st : states) {
      SCOPED_TRACE(st.id);
      ShipSkinButtonUI* card = r.Card(st.id);
      ASSERT_NE(card, nullptr);
      EXPECT_EQ(card->isUnlocked, st.unlocked);
      EXPECT_EQ(card->inUse(), st.inUse);
      EXPECT_EQ(card->button.Get()->interactable, st.clickable);
      EXPECT_EQ(card->lockObject.Get()->activeSelf(), st.lockShown);
      EXPECT_EQ(card->favoriteButton.Get()->Owner()->activeSelf(), st.starShown);
      EXPECT_EQ(card->selectLabel.Get()->text, st.label);
      EXPECT_EQ(card->selectLabel.Get()->color, st.labelColor);
      EXPECT_FLOAT_EQ(card->previewImage.Get()->color.r, st.picture);
      EXPECT_EQ(card->inUseFrame.Get()->Owner()->activeSelf(), st.inUse);
    }
    EXPECT_EQ(r.Card(4)->lockText.Get()->text, "Elite 4 gerekli");
    EXPECT_EQ(r.Card(4)->tooltipTrigger.Get()->body.find("<color=#E6C27A>Elit Seviye 4</color>"), 0u);
    EXPECT_TRUE(r.Card(4)->tooltipTrigger.Get()->body.ends_with("<color=#FF7A68>Elit Seviye 4 gerekli (sen: 3)</color>"));
    EXPECT_EQ(r.Card(50)->tooltipTrigger.Get()->body.find("<color=#E6C27A>Özel Tasarım</color>"), 0u);
    EXPECT_EQ(r.Card(50)->tooltipTrigger.Get()->body.find("Elit"), std::string::npos);
  }

  // A locked design sends nothing; choosing a free one marks the cards at once, no rebuild.
  const int builds = r.panel->buildCount;
  {
    engine::World::Scope s(*r.rig.client);
    r.panel->SelectSkin(4);
  }
  r.driver->Frames(10);
  EXPECT_EQ(serverSkins->selectedSkinId, 1);
  ASSERT_TRUE(r.ClickObject(r.Card(2)->selectImage.Get()->Owner())) << r.driver->lastError();
  EXPECT_TRUE(r.Card(2)->inUse());
  EXPECT_FALSE(r.Card(1)->inUse());
  EXPECT_TRUE(r.Card(1)->button.Get()->interactable);
  EXPECT_EQ(r.panel->shipDesignNameText.Get()->text, skins->GetSkinById(2)->skinName);
  ASSERT_TRUE(r.driver->WaitUntil([&] { return serverSkins->selectedSkinId == 2 && skins->selectedSkinId == 2; }));
  EXPECT_EQ(r.panel->buildCount, builds);

  // The star flips at once and follows the server's answer.
  ASSERT_TRUE(r.ClickObject(r.Card(3)->favoriteButton.Get()->Owner())) << r.driver->lastError();
  EXPECT_EQ(r.Card(3)->favoriteIcon.Get()->sprite, r.Card(3)->starFull);
  ASSERT_TRUE(r.driver->WaitUntil([&] { return skins->IsFavoriteSkin(3); }));
  r.OnServer([&] {
    std::vector<int32_t> thirty;
    for (int id = 145; id < 175; ++id) thirty.push_back(id);
    serverSkins->favoriteSkins = PlayerShipSkinOnline::JoinIds(thirty);
  });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return !skins->IsFavoriteSkin(3); }));
  r.driver->Frames(2);
  EXPECT_EQ(r.Card(3)->favoriteIcon.Get()->sprite, r.Card(3)->starEmpty);
  ASSERT_TRUE(r.ClickObject(r.Card(3)->favoriteButton.Get()->Owner()));
  EXPECT_EQ(r.Card(3)->favoriteIcon.Get()->sprite, r.Card(3)->starFull) << "flipped at once";
  r.driver->Seconds(ShipSkinButtonUI::FavoriteAnswerSeconds + 0.3);
  EXPECT_EQ(r.Card(3)->favoriteIcon.Get()->sprite, r.Card(3)->starEmpty) << "the 31st favourite is refused";

  // A special design won while the page shows rebuilds it.
  r.OnServer([&] { serverSkins->ServerUnlockSpecialSkin(52); });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return r.Card(52) != nullptr; }));
  EXPECT_GT(r.panel->buildCount, builds);
  // When the list of won designs arrives frames after the server's call, the card comes with it.
  {
    int calls = 0;
    ViewSubscription won;
    {
      engine::World::Scope s(*r.rig.client);
      won = ViewEvent<DesignPageRefresh>::Subscribe(*r.rig.client, [&](const DesignPageRefresh& e) { calls += e.skinId == 53; });
    }
    r.OnServer([&] {
      serverSkins->syncInterval = 1.0f;
      serverSkins->ServerUnlockSpecialSkin(53);
    });
    ASSERT_TRUE(r.driver->WaitUntil([&] { return calls == 1; }));
    r.driver->Frames(5);
    ASSERT_FALSE(skins->HasSpecialSkin(53)) << "the list is still on its way";
    EXPECT_EQ(r.Card(53), nullptr);
    ASSERT_TRUE(r.driver->WaitUntil([&] { return r.Card(53) != nullptr; }));
    EXPECT_TRUE(skins->HasSpecialSkin(53));
    r.OnServer([&] { serverSkins->syncInterval = 0; });
  }

  // The favourites panel: first start closed, not minimised, not locked; the button opens it.
  auto* fav = r.rig.client->FindObjectOfType<FavoriteDesignsPanelUI>(true);
  ASSERT_NE(fav, nullptr);
  EXPECT_FALSE(fav->IsOpen());
  EXPECT_FALSE(fav->minimized);
  EXPECT_FALSE(fav->locked);
  r.OnServer([&] { serverSkins->favoriteSkins = "1,2,3,50,51,999"; });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return skins->favoriteSkins.Value() == "1,2,3,50,51,999"; }));
  ASSERT_TRUE(r.driver->Click("FavoritesButton")) << r.driver->lastError();
  r.driver->Frames(2);
  ASSERT_TRUE(fav->IsOpen());
  ASSERT_EQ(fav->rows.size(), 5u) << "a favourite without a definition is left out";
  const float body = 6 + 5 * 62.0f;
  EXPECT_FLOAT_EQ(fav->bodyHeight(), body);
  EXPECT_FLOAT_EQ(fav->Root()->sizeDelta.y, 30 + body);
  r.Shot("favorite_designs_panel.png", "favourites panel");
  // The design already sailed does nothing, not even a sound; another one is sent.
  const size_t plays = audio::AudioSystem::Of(*r.rig.client).History().size();
  ASSERT_TRUE(r.driver->Click("Fav_2")) << r.driver->lastError();
  EXPECT_EQ(audio::AudioSystem::Of(*r.rig.client).History().size(), plays);
  ASSERT_TRUE(r.driver->Click("Fav_50")) << r.driver->lastError();
  ASSERT_TRUE(r.driver->WaitUntil([&] { return serverSkins->selectedSkinId == 50; }));
  EXPECT_EQ(r.panel->shipDesignNameText.Get()->text, skins->GetSkinById(50)->skinName);
  // Six rows cap the body at 320.
  r.OnServer([&] { serverSkins->favoriteSkins = "1,2,3,50,51,52"; });
  ASSERT_TRUE(r.driver->WaitUntil([&] { return fav->rows.size() == 6; }));
  EXPECT_FLOAT_EQ(fav->Root()->sizeDelta.y, 350);
  // Minimised: the header alone. Locked: no drag moves it.
  ASSERT_TRUE(r.driver->Click("FavMinimizeButton")) << r.driver->lastError();
  EXPECT_FLOAT_EQ(fav->Root()->sizeDelta.y, 30);
  EXPECT_FALSE(fav->body.Get()->activeSelf());
  ASSERT_TRUE(r.driver->Click("FavLockButton")) << r.driver->lastError();
  const engine::Vec2 at = fav->Root()->anchoredPosition;
  const auto from = r.driver->PixelOf("FavHeader");
  ASSERT_TRUE(from);
  ASSERT_TRUE(r.driver->Drag(*from, *from + engine::Vec2{-200, 120}));
  EXPECT_EQ(fav->Root()->anchoredPosition, at);

  // After a restart of the client the panel is back open, minimised and locked, in place.
  r.Restart();
  fav = r.rig.client->FindObjectOfType<FavoriteDesignsPanelUI>(true);
  ASSERT_NE(fav, nullptr);
  EXPECT_TRUE(fav->IsOpen());
  EXPECT_TRUE(fav->minimized);
  EXPECT_TRUE(fav->locked);
  EXPECT_EQ(fav->Root()->anchoredPosition, at);
  EXPECT_FLOAT_EQ(fav->Root()->sizeDelta.y, 30);
}

TEST(ShipProfile, PhotoIsKeptPerAccountAndChosenByItsContent) {
  ProfileRig r("tidewatch-ship-photo");
  ASSERT_TRUE(r.driver->ready());
  const int32_t id = r.Client<PlayerWalletOnline>()->accountId;
  ASSERT_GE(id, 1);
  const fs::path folder = r.rig.client->persistentDataPath() / "ProfileImages";
  const fs::path png = folder / (std::to_string(id) + ".png"), jpg = folder / (std::to_string(id) + ".jpg");
  auto picture = [](int w, int h, render::Color c) {
    auto t = render::Texture::Create(w, h);
    t->Fill(c);
    return render::ImageCodec::EncodePng(*t);
  };
  auto write = [](const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  };
  const render::Color red(1, 0, 0, 1), blue(0, 0, 1, 1);
  // An older preference moves to a file named by its signature and is deleted.
  auto& prefs = r.rig.client->prefs();
  const std::string key = "ProfileImage_" + std::to_string(id);
  const std::string redPng = picture(4, 4, red);
  prefs.SetString(key, util::Base64Encode(redPng));
  ASSERT_TRUE(r.driver->Click("ShipPanelButton")) << r.driver->lastError();
  r.driver->Frames(2);
  EXPECT_EQ(r.panel->photoLoads, 1);
  ASSERT_TRUE(r.panel->profileTexture());
  EXPECT_EQ(r.panel->profileTexture()->GetPixel32(0, 0), red.To32());
  EXPECT_TRUE(fs::exists(png));
  EXPECT_FALSE(prefs.HasKey(key));
  // Reopening for the same account reads nothing again.
  write(jpg, picture(2, 2, blue));
  ASSERT_TRUE(r.driver->Click("CloseButton"));
  ASSERT_TRUE(r.driver->Click("ShipPanelButton"));
  EXPECT_EQ(r.panel->photoLoads, 1);
  {
    engine::World::Scope s(*r.rig.client);
    // ".png" wins over ".jpg" on a fresh load; without files, text that is not Base64 stays.
    EXPECT_EQ(render::ImageCodec::Decode(std::string(r.panel->MigrateProfileImageFromPrefs(id, folder))), nullptr);
    prefs.SetString("ProfileImage_99", "not base64 !!");
    EXPECT_THROW(r.panel->MigrateProfileImageFromPrefs(99, folder), std::exception);
    EXPECT_TRUE(prefs.HasKey("ProfileImage_99"));
    prefs.SetString("ProfileImage_98", util::Base64Encode(std::string("\xFF\xD8\xFF\xE0", 4)));
    r.panel->MigrateProfileImageFromPrefs(98, folder);
    EXPECT_TRUE(fs::exists(folder / "98.jpg")) << "bytes without the PNG signature are kept as .jpg";
  }

  // The desktop choice: the dialog answers "" on cancel and nothing changes.
  auto* dialog = r.rig.client->FindObjectOfType<RuntimePathInputUI>(true);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(r.driver->Click("SelectImageButton")) << r.driver->lastError();
  ASSERT_TRUE(dialog->IsOpen());
  EXPECT_EQ(dialog->infoText.Get()->text, RuntimePathInputUI::InfoFallback());
  r.Shot("ship_panel_photo_dialog.png", "photo path dialog");
  ASSERT_TRUE(r.driver->Click("PathCancelButton")) << r.driver->lastError();
  EXPECT_FALSE(dialog->IsOpen());
  EXPECT_FALSE(r.panel->pickingImage());
  EXPECT_EQ(r.panel->profileTexture()->GetPixel32(0, 0), red.To32());

  // Refusals: every one is a notice, and the kept photo stays.
  const fs::path work = r.rig.clientDir.path() / "picks";
  fs::create_directories(work);
  write(work / "photo.png", "this is text, whatever its name says");
  write(work / "big.png", std::string(static_cast<size_t>(ShipPanelUI::MaxFileSizeBytes) + 1, '\x89'));
  std::string huge = picture(1, 1, blue);
  huge[16] = huge[17] = 0x7F;  // IHDR width far beyond what is decoded
  write(work / "huge.png", huge);
  write(work / "cut.png", picture(8, 8, blue).substr(0, 40));
  auto* notices = r.rig.client->FindObjectOfType<RewardMessageUI>(true);
  ASSERT_NE(notices, nullptr);
  const struct {
    fs::path path;
    const char* notice;
  } refusals[] = {
      {work / "missing.png", "❌ Dosya bulunamadı."},
      {work, "❌ Bu yol bir resim dosyası değil."},
      {"/dev/zero", "❌ Bu yol bir resim dosyası değil."},
      {work / "big.png", "❌ Dosya çok büyük (en fazla 10 MB)."},
      {work / "photo.png", "❌ Sadece JPG veya PNG resimler kabul edilir."},
      {work / "huge.png", "❌ Resim çok büyük (en fazla 4096×4096 piksel)."},
      {work / "cut.png", "❌ Sadece JPG veya PNG resimler kabul edilir."},
  };
  for (const auto& f : refusals) {
    SCOPED_TRACE(f.path.string());
    engine::World::Scope s(*r.rig.client);
    r.panel->ChoosePhotoFromPath(f.path.string());
    EXPECT_EQ(notices->shown.back(), f.notice);
    EXPECT_EQ(r.panel->profileTexture()->GetPixel32(0, 0), red.To32());
  }

  // A picture named ".txt" is taken by its content, brought within 512 and stored as PNG; the
  // older ".jpg" goes.
  {
    engine::World::Scope s(*r.rig.client);
    auto big = render::Texture::Create(1024, 600);
    big->Fill(blue);
    fs::path typed = work / "holiday.txt";
    ASSERT_TRUE(render::SavePng(*big, typed));
  }
  ASSERT_TRUE(r.driver->Click("SelectImageButton"));
  ASSERT_TRUE(dialog->IsOpen());
  {
    engine::World::Scope s(*r.rig.client);
    dialog->pathInput.Get()->SetText("  " + (work / "holiday.txt").string() + "  ");
  }
  ASSERT_TRUE(r.driver->Click("PathConfirmButton")) << r.driver->lastError();
  ASSERT_TRUE(r.panel->profileTexture());
  EXPECT_EQ(r.panel->profileTexture()->width(), 512);
  EXPECT_EQ(r.panel->profileTexture()->height(), 300);
  EXPECT_EQ(r.panel->profileTexture()->GetPixel32(10, 10), blue.To32());
  EXPECT_FALSE(fs::exists(jpg));
  std::ifstream in(png, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(render::ImageCodec::KindOf(stored), render::ImageKind::Png);
  EXPECT_EQ(render::ImageCodec::HeaderSize(stored)->width, 512);
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_FALSE(e.path().string().ends_with(".tmp")) << "no temporary file is left: " << e.path();
  r.Shot("ship_panel_photo.png", "general page with the chosen photo");

  // A camera's JPEG: decoded with its top rows on top, brought within 512, stored as PNG.
  {
    engine::World::Scope s(*r.rig.client);
    write(work / "camera.jpg", test::JpegPicture(800, 600));
    r.panel->ChoosePhotoFromPath((work / "camera.jpg").string());
  }
  ASSERT_TRUE(r.panel->profileTexture());
  EXPECT_EQ(r.panel->profileTexture()->width(), 512);
  EXPECT_EQ(r.panel->profileTexture()->height(), 384);
  const render::Color32 top = r.panel->profileTexture()->GetPixel32(256, 380), bottom = r.panel->profileTexture()->GetPixel32(256, 4);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);
  {
    std::ifstream again(png, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(again)), {});
    EXPECT_EQ(render::ImageCodec::KindOf(kept), render::ImageKind::Png);
    EXPECT_EQ(render::ImageCodec::HeaderSize(kept)->height, 384);
  }
  EXPECT_FALSE(fs::exists(jpg));
  r.Shot("ship_panel_photo_jpeg.png", "general page with a camera's JPEG as the photo");

  // Phones: the notice at every press.
  {
    engine::World::Scope s(*r.rig.client);
    r.panel->phoneBuild = true;
  }
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(r.driver->Click("SelectImageButton"));
    EXPECT_EQ(notices->shown.back(), "❌ Profil fotoğrafı sadece PC'de desteklenmektedir.");
    EXPECT_FALSE(dialog->IsOpen());
  }
}

}  // namespace
}  // namespace tdw
