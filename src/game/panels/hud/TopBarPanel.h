#pragma once
// A window behind a top-bar button, opened and closed without its button: the interface tests
// reach a panel this way when a click on its button showed nothing, and report which panel
// type and which operation they used.
#include <string_view>

namespace tdw {

class TopBarPanel {
 public:
  virtual ~TopBarPanel() = default;
  // The panel's type name, as the reports write it.
  virtual std::string_view PanelTypeName() const = 0;
  // Opens the window when closed and closes it when open.
  virtual void Toggle() = 0;
};

}  // namespace tdw
