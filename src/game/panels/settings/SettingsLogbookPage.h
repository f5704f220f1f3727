#pragma once
// The settings window's Logbook tab: a header, two column heads, thirteen reused rows (newest
// first, dated "dd.MM.yyyy HH:mm") and a pager. It shows the logbook as it was when the tab
// opened or a page was chosen.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "game/panels/settings/LogbookPanelUI.h"

namespace tdw::ui {
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class SettingsPanelSkin;

class SettingsLogbookPage : public engine::Component {
 public:
  static constexpr int RowsPerPage = 13;
  static constexpr float RowH = 32;
  static constexpr float ContentW = 1010;
  static constexpr float DateW = 170;

  engine::Handle<SettingsPanelSkin> skin;
  engine::Handle<ui::RectTransform> rowsRoot, pager;
  std::vector<std::pair<engine::Handle<ui::Text>, engine::Handle<ui::Text>>> rows;  // date, message
  std::vector<std::pair<LogbookPanelUI::LocalTime, std::string>> entries;          // newest first
  int page = 0;

  void Build(SettingsPanelSkin* owner);
  void Open();
  void Reload();
  void Render();
  int PageCount() const;
  void BuildPager();
  void GoTo(int p);
  static std::string L(std::string_view key, std::string_view fallback);
};

}  // namespace tdw
