#pragma once
// The player's logbook of notices. For now it keeps the newest entries in memory; the
// settings window, the stored logbook of the account and the panel itself come with the
// front end.
#include <deque>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace tdw {

class LogbookPanelUI : public engine::Component {
 public:
  static constexpr size_t MaxEntries = 50;

  // The current world's logbook, or null.
  static LogbookPanelUI* Instance();

  // Translates the text like the server-text translator, ignores a blank text, else keeps it
  // (newest MaxEntries).
  void AddLog(std::string_view message);
  const std::deque<std::string>& entries() const { return entries_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::deque<std::string> entries_;
};

}  // namespace tdw
