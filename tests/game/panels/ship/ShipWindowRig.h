#pragma once
// The ship window tests' rig: a client of the real server at 1280x720, logged in and driven
// through the headless client driver, which steps the server beside every frame and saves its
// pictures in a folder of the temporary directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "ClientDriver.h"
#include "game/panels/ship/ShipPanelUI.h"
#include "support/PlayerWorld.h"
#include "../../shell/CameraRig.h"

namespace tdw::test {

struct ShipWindowRig {
  CameraRig rig;
  std::unique_ptr<clientdriver::ClientDriver> driver;
  ShipPanelUI* panel = nullptr;
  engine::GameObject* mine = nullptr;
  engine::GameObject* serverShip = nullptr;
  std::filesystem::path pictures;

  explicit ShipWindowRig(const char* pictureFolder)
      : pictures(std::filesystem::temp_directory_path() / pictureFolder) {
    std::filesystem::create_directories(pictures);
  }
  // Starts the client, waits for its login and puts the driver on it.
  void StartClient() {
    rig.StartClient(1280, 720);
    EXPECT_TRUE(rig.StepUntilReal([&] { return rig.LoggedIn(); }));
    panel = rig.client->FindObjectOfType<ShipPanelUI>(true);
    driver = std::make_unique<clientdriver::ClientDriver>(*rig.client, clientdriver::DriverOptions{.pictureDir = pictures});
    driver->beside = [this](double dt) {
      engine::World::Scope s(*rig.server);
      rig.server->Step(dt);
    };
    driver->Frames(2);
    mine = rig.ClientShip();
    serverShip = rig.ServerShip();
  }
  template <typename T>
  T* Server() {
    return Part<T>(serverShip);
  }
  template <typename T>
  T* Client() {
    return Part<T>(mine);
  }
  void Shot(const char* file, const char* what) {
    driver->Frames(2);
    const auto p = driver->Shot(file);
    EXPECT_FALSE(p.empty());
    std::cout << what << ": " << p.string() << "\n";
  }
};

}  // namespace tdw::test
