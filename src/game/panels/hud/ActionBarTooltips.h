#pragma once
// The hover tooltips of the action bar's buttons: each button gets an ItemTooltipTrigger whose
// title and body come from the localisation table, rewritten when the language changes.
#include <array>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace tdw {

class ItemTooltipTrigger;

class ActionBarTooltips : public engine::Component {
 public:
  struct Entry {
    const char* button;  // the button object's name
    const char* titleKey;
    const char* titleFallback;
    const char* bodyKey;
    const char* bodyFallback;
  };
  static const std::array<Entry, 10>& Entries();

  // Puts a trigger on every named button found under `bar` (and on `extra`, the centre-ship
  // button that stands apart) and writes the texts of the current language.
  void Attach(engine::GameObject& bar, engine::GameObject* extra);
  void Refresh();

 protected:
  void Update() override;

 private:
  std::vector<std::pair<const Entry*, engine::Handle<ItemTooltipTrigger>>> triggers_;
  int language_ = -2;
};

}  // namespace tdw
