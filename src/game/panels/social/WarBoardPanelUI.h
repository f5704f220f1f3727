#pragma once
// The war board: a small window over the top panel's canvas that lists, live, who sank whom
// among the players of the whole server, newest first, each kill for 30 s. Its top-bar
// button pulses reddish for 5 s after each kill while the window is closed. It reads the kill
// lines the client's social state keeps and sends nothing.
#include <array>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/panels/common/SocialUi.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::ui {
class Button;
class Image;
class Text;
}  // namespace tdw::ui

namespace tdw {

class WarBoardPanelUI : public engine::Component, public engine::WorldSingleton<WarBoardPanelUI> {
 public:
  static constexpr float W = 400, H = 280;
  static constexpr int MaxLines = 8;

  engine::Handle<ui::Text> style;
  engine::Handle<engine::GameObject> window;
  engine::Handle<ui::Text> titleText, emptyText;
  std::array<engine::Handle<ui::Text>, MaxLines> lines;
  engine::Handle<ui::Button> openButton;
  engine::Handle<ui::Image> openIcon;

  // Builds the board on a full-screen host over the top panel's canvas unless one exists;
  // nothing while the top panel or its canvas is missing.
  static void EnsureCreated();
  // A player name made safe inside rich text: shown exactly as typed; "?" for a blank one.
  static std::string Clean(std::string_view name);

  void Toggle();
  void Open();
  void Close();
  bool IsOpen() const;
  int VisibleLineCount() const { return visibleLineCount_; }
  const std::string& VisibleText() const { return visibleText_; }
  void Redraw();

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build(const SocialUi::Host& host);
  float Now() const;

  ViewSubscription changed_;
  int visibleLineCount_ = 0;
  std::string visibleText_;
};

}  // namespace tdw
