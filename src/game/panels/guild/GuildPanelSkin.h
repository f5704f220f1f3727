#pragma once
// The guild window's run-time look: a frame with corner ornaments and a header line, titled
// boxes, column bars and labels, every control in a fixed rectangle, pill buttons and tabs,
// themed fields and scroll bars; after each list redraw the new rows take alternating
// backgrounds and typed columns. It changes no behaviour. Client main thread only.
#include <cstddef>
#include <vector>

#include "engine/Component.h"
#include "render/Color.h"

namespace tdw {

namespace engine {
class GameObject;
class World;
}  // namespace engine
class GuildPanelUI;
class SkinLabels;

// A list row the skin has styled: each row is styled once.
class GuildSkinStyledRow : public engine::Component {};

struct GuildPanelSkin {
  static constexpr float W = 1000, H = 600;
  static constexpr float TabW = 140, TabH = 31, TabGap = 4, TabY = 270;
  static constexpr float Top = 232, Bottom = -284, HeadH = 32;
  static constexpr float SideX0 = -480, SideX1 = -300, MainX0 = -290, MainX1 = 480, RowPad = 8;

  static constexpr render::Color HeadText = render::Color::FromBytes(214, 210, 200, 255);
  static constexpr render::Color RowA = render::Color::FromBytes(30, 28, 24, 230);
  static constexpr render::Color RowB = render::Color::FromBytes(16, 15, 13, 230);
  static constexpr render::Color EnemyColor = render::Color::FromBytes(255, 118, 100, 255);
  static constexpr render::Color FriendColor = render::Color::FromBytes(130, 214, 120, 255);
  static constexpr render::Color ColumnBar = render::Color::FromBytes(40, 37, 31, 255);
  static constexpr render::Color Divider = render::Color::FromBytes(70, 62, 46, 255);
  static constexpr render::Color OfficerRank = render::Color::FromBytes(220, 200, 150, 255);

  // Once per window, after its controls exist; "SkinFrame" on the root marks a skinned window.
  static void Apply(GuildPanelUI& window);
  // The tab at `index` (general, members, islands, taxes, alliance) on the active sprite.
  static void SetActiveTab(GuildPanelUI& window, int index);
  static void RefreshLabels(engine::World& world);
  static SkinLabels& Labels(engine::World& world);
  // Centres of a row of `count` tabs, centred on the window.
  static std::vector<float> TabCentres(size_t count);

  // Row stylers, called with a list's content after each redraw; rows styled before are left.
  static void StyleSearchRows(engine::GameObject* content);
  static void StyleMemberRows(engine::GameObject* content);
  static void StyleApplicationRows(engine::GameObject* content);
  static void StyleLogRows(engine::GameObject* content);
  static void StyleAllianceRows(engine::GameObject* content, render::Color tagColour);
};

}  // namespace tdw
