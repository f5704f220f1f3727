#pragma once
// The group window over the top panel's canvas: the group's title and size, a search field
// with "+" to invite a player by account id or name, up to five member rows (online dot,
// name, id, leader mark, map, a kick button for the leader), a leave button and a hint; and
// the pop-up of an incoming invitation with its countdown and its answers. It sends the
// player's requests and redraws from the client's social state; the group state itself is
// the server's.
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"
#include "game/common/ViewEvent.h"
#include "game/panels/common/SocialUi.h"
#include "render/Color.h"

namespace tdw::engine {
class GameObject;
}
namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Button;
class Image;
class InputField;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

struct GroupNoticeMsg;

class GroupPanelUI : public engine::Component, public engine::WorldSingleton<GroupPanelUI> {
 public:
  static constexpr float W = 360, H = 392, RowH = 36, HeadH = 34, RopeH = 8;
  static constexpr int MaxMembers = 5;
  static constexpr float StatusSeconds = 6, RefreshSeconds = 5;
  static constexpr int SearchLimit = 24;

  static constexpr render::Color FrameGold{0.8f, 0.62f, 0.3f, 1};
  static constexpr render::Color FrameDark{0.035f, 0.028f, 0.02f, 0.94f};
  static constexpr render::Color OnlineDot{0.4f, 0.9f, 0.35f, 1};
  static constexpr render::Color OfflineDot{0.45f, 0.45f, 0.45f, 1};
  static constexpr render::Color OkColor{0.55f, 0.95f, 0.45f, 1};
  static constexpr render::Color FailColor{1, 0.55f, 0.45f, 1};

  struct Row {
    engine::Handle<engine::GameObject> go;
    engine::Handle<ui::Text> name, info;
    engine::Handle<ui::Image> dot;
    engine::Handle<ui::Button> kick;
    int id = 0;
  };

  std::shared_ptr<render::Sprite> headerTex, ropeTex, closeSprite;
  engine::Handle<ui::Text> style;
  engine::Handle<engine::GameObject> window, popup;
  engine::Handle<ui::Text> titleText, hintText, statusText, emptyText, leaveText, inviteText, popupText, popupTimer,
      acceptText, declineText;
  engine::Handle<ui::InputField> searchInput;
  engine::Handle<ui::Button> leaveButton;
  float statusUntil = 0;
  float nextRefresh = 0;
  int shownVersion = -1;
  int popupShownFor = 0;
  std::array<Row, MaxMembers> rows;

  // Builds the window (and the war board first) unless one exists; nothing while the top
  // panel or its canvas is missing.
  static void EnsureCreated();
  // "n/l" as the map's shown name; anything else as it came.
  static std::string MapLabel(std::string_view code);

  void Toggle();
  void Open();
  void Close();
  void OnInvite();
  void Accept();
  void Decline();
  void OnNotice(const GroupNoticeMsg& msg);
  void Refresh();

  bool IsOpen() const;
  bool PopupVisible() const;
  ui::InputField* SearchInput() const;
  std::string TitleShown() const;
  std::string PopupShown() const;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Build(const SocialUi::Host& host);
  void BuildWindow(engine::GameObject* host);
  void BuildPopup(engine::GameObject* host);
  engine::GameObject* Frame(ui::RectTransform* rect);
  engine::GameObject* Inset(const std::string& name, engine::GameObject* parent, float margin, render::Color color,
                            bool clicks);
  void Rope(engine::GameObject* parent, float y, float width);
  void Header(engine::GameObject* body, float iw, float ih, engine::Handle<ui::Text>& title, SocialUi::Click close);
  ui::Button* IconButton(engine::GameObject* parent, const std::string& name, engine::Vec2 position, float size,
                         SocialUi::Click action);
  static void GoldEdge(engine::GameObject* go);
  float Now() const;

  ViewSubscription notice_;
};

}  // namespace tdw
