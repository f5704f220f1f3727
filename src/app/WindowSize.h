#pragma once
// The client's "-window WxH" switch: the size of its window or of the frame it draws in
// memory, so that a launcher picks each bot's screen. Anything else keeps the default.
#include <charconv>
#include <optional>
#include <string_view>

namespace tdw::app {

struct WindowSize {
  int width = 1280;
  int height = 720;
  static constexpr int kMinSide = 64;
  static constexpr int kMaxSide = 8192;

  // "800x600" (or "800X600"); nullopt for any other text or a side outside 64..8192.
  static std::optional<WindowSize> Parse(std::string_view text) {
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    auto side = [](std::string_view part) -> std::optional<int> {
      int v = 0;
      auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
      if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
      if (v < kMinSide || v > kMaxSide) return std::nullopt;
      return v;
    };
    auto w = side(text.substr(0, x));
    auto h = side(text.substr(x + 1));
    if (!w || !h) return std::nullopt;
    return WindowSize{*w, *h};
  }
};

}  // namespace tdw::app
