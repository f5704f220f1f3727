#pragma once
// The auction page's look, drawn in code over the data templates with the market theme: the
// countdown strip, each row's background, icon frame, texts, bid box and pill button.
#include <cstdint>
#include <string>
#include <string_view>

#include "render/Color.h"

namespace tdw {

class AuctionPanelUI;
class AuctionItemRow;

class AuctionSkin {
 public:
  AuctionSkin() = delete;
  static constexpr render::Color TimerWarnColor{1.0f, 110.0f / 255, 96.0f / 255, 1.0f};
  static constexpr const char* GoldHex = "#FFD66E";

  // Once per page (skipped when it has its "AuctionTimerStrip").
  static void ApplyPage(AuctionPanelUI* page);
  // Once per row (skipped when it has its "AuctionRowBg").
  static void ApplyRow(AuctionItemRow* row);
  // The warning colour in the last ten minutes, else the theme's gold.
  static render::Color TimerColor(int64_t remainingSeconds);
  // A player's name shown in gold as it stands, never read as markup; "-" in grey for none.
  static std::string Value(std::string_view name);
};

}  // namespace tdw
