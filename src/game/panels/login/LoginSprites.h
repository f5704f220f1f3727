#pragma once
// The pieces the login screen is dressed in, drawn in code without picture files: a panel
// frame, bars, an input field, a green button, shadow plate, shade gradient, tileable rope,
// medallion, delete dot, drop-down arrow, list background, scroll track and handle (the
// thirteen small sprites, drawn together on first use), the tall cloth banner with its torn
// lower edge, the tileable plank texture, and sepia copies of pictures.
//
// The small sprites, the banner and the planks are drawn once per process and never
// changed afterwards, so every world shares them. Sepia copies are kept per world, one per
// source texture. Client main thread (the banner and the planks compute their rows on a
// few worker threads; the pixels do not depend on how the rows are split).
#include <memory>

#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {

class LoginSprites {
 public:
  LoginSprites() = delete;

  static constexpr int BannerWidth = 370, BannerHeight = 800;
  static constexpr int WoodWidth = 512, WoodHeight = 1024;

  static std::shared_ptr<render::Sprite> PanelFrame();   // 48 x 48, border 22
  static std::shared_ptr<render::Sprite> Bar();          // 32 x 26, border 8
  static std::shared_ptr<render::Sprite> Field();        // 16 x 32, border 4
  static std::shared_ptr<render::Sprite> GreenButton();  // 64 x 32, border 10
  static std::shared_ptr<render::Sprite> Plate();        // 32 x 32, border 15
  static std::shared_ptr<render::Sprite> ShadeDown();    // 4 x 64, clear at the bottom, dark at the top
  static std::shared_ptr<render::Sprite> Rope();         // 24 x 10, repeating
  static std::shared_ptr<render::Sprite> Medallion();    // 48 x 48
  static std::shared_ptr<render::Sprite> DeleteDot();    // 32 x 32
  static std::shared_ptr<render::Sprite> Arrow();        // 32 x 24, white, pointing down
  static std::shared_ptr<render::Sprite> ListBg();       // 16 x 16, border 2
  static std::shared_ptr<render::Sprite> Track();        // 16 x 16, border 2
  static std::shared_ptr<render::Sprite> Handle();       // 16 x 24, border 4, 5, 4, 5
  static std::shared_ptr<render::Sprite> Banner();       // 370 x 800
  static std::shared_ptr<render::Texture> WoodTexture(); // 512 x 1024, repeating

  // A sepia-toned, opaque copy of the texture (the same copy for the same texture in one
  // world); null for null.
  static std::shared_ptr<render::Texture> Sepia(const std::shared_ptr<render::Texture>& source);

  // The drawing procedures behind Banner and WoodTexture, for the benchmarks: each call
  // draws anew.
  static std::shared_ptr<render::Texture> MakeBannerTexture(int w, int h);
  static std::shared_ptr<render::Texture> MakeWood(int w, int h);
};

}  // namespace tdw
