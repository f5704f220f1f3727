#pragma once
// A row of the rankings window's older list layout (the fallback filled when an answer comes
// before the table exists): its place, name and score texts.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/Color.h"

namespace tdw {

namespace ui {
class Text;
}

class RankingRowUI : public engine::Component {
 public:
  engine::Handle<ui::Text> rankText, nameText, scoreText;

  // Each present text takes its value, bold when asked, and the colour when one is given. A
  // name shown with rich text on is escaped: it comes from another player.
  void Setup(int32_t rank, std::string_view playerName, int64_t score, bool bold, std::optional<render::Color> colour);
  // Grouped by three with "." between the groups: 1234567 as "1.234.567".
  static std::string FormatNumber(int64_t value);
};

}  // namespace tdw
