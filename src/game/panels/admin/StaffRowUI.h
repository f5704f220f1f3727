#pragma once
// One row of the admin window's staff list: name, account id and role.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw::ui {
class Text;
}

namespace tdw {

class StaffRowUI : public engine::Component {
 public:
  engine::Handle<ui::Text> playerNameText, accountIdText, roleText;

  // The account id shows empty below 1 (the "no staff" row).
  void Setup(int32_t accountId, const std::string& playerName, const std::string& role);
};

}  // namespace tdw
