#pragma once
// The bokor chalice window, built in code over the top panel's canvas: the player's voodoo
// crates, a use count, the use button that asks the server to throw that many crates into the
// chalice, the server's answer for 6 s and every prize won so far (the wallet's synchronised
// prize text). A clickable icon stands over the haven's bokor spot while the service is on and
// opens it; the acquire button leads to the market's VIP page, where crates are sold. The
// server draws and grants the prizes; the window only asks and shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
class Dropdown;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace tdw::ui

namespace tdw {

class BokorPanelUI : public engine::Component, public engine::WorldSingleton<BokorPanelUI> {
 public:
  static constexpr float W = 830, H = 480;
  static constexpr float IconMin = 40, IconMax = 140;
  static constexpr float StatusSeconds = 6;
  static constexpr float RowHeight = 34, RowStep = 37;
  static constexpr render::Color LeftColor{0.04f, 0.07f, 0.03f, 0.97f};
  static constexpr render::Color BarColor{0.07f, 0.05f, 0.04f, 1};
  static constexpr render::Color BannerColor{0.16f, 0.08f, 0.14f, 1};
  static constexpr render::Color DescColor{0.88f, 0.70f, 0.38f, 1};
  static constexpr render::Color OkColor{0.55f, 0.95f, 0.45f, 1};
  static constexpr render::Color ErrorColor{1, 0.55f, 0.45f, 1};

  // The icon's side in canvas units: the on-screen height of the spot's world size over the
  // canvas scale (at least 0.01), kept within 40..140.
  static float IconSize(float screenHeight, float canvasScale);
  // The prizes of a prize text in the order the list shows them: the reward table's ids first,
  // in its order, then the others as the text names them.
  static std::vector<std::pair<std::string, int64_t>> PrizeOrder(std::string_view prizes);
  // The Turkish text of a use answer's key.
  static std::string_view StatusFallback(std::string_view key);

  // Builds the window once on the social host; nothing while the top panel or its canvas is
  // missing.
  static void EnsureCreated();
  // A window inside `host`, opened, showing `prizes` when there is no local wallet.
  static BokorPanelUI* CreateForPreview(ui::RectTransform* host, ui::Text* style, std::string prizes);

  engine::Handle<engine::GameObject> window, iconButton, iconLayer;
  engine::Handle<ui::Text> style, titleText, acquiredText, cratesLabel, cratesCount, acquireLabel, bannerText, openTitle,
      openDesc, useLabel, statusText, prizesTitle, prizesEmpty;
  engine::Handle<ui::Button> useButton;
  engine::Handle<ui::Dropdown> useDropdown;
  engine::Handle<ui::RectTransform> prizeContent;
  engine::Handle<ui::ScrollRect> prizeScroll;
  std::vector<engine::Handle<engine::GameObject>> prizeRows;  // the rows this window made
  float statusUntil = 0;
  std::optional<std::string> shownPrizes;  // none: the next redraw rebuilds the list
  std::string previewPrizes;

  bool IsOpen() const;
  engine::GameObject* IconButton() const { return iconButton.Get(); }
  std::string CratesShown() const;

  void Toggle();
  void Open();
  void Close();
  void Refresh();
  void OnUseResult(std::string_view key, std::string_view gotThisTime);
  void OnUseClicked();
  void OpenVipMarket();
  void ShowStatus(std::string_view key, bool ok);

 protected:
  void Awake() override;
  void Update() override;
  // After the frame's other work, so the icon follows the camera's final place.
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build(ui::Text* styleText);
  void BuildIcon();
  void BuildDropdown(engine::GameObject* column);
  void RebuildPrizes(const std::string& prizes);
  void UpdateIcon();
  float Now() const;

  ViewSubscription crates_, result_;
};

}  // namespace tdw
