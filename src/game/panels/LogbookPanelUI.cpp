/*
 * Keeps translated notices in a bounded queue, reached through the world's singleton slot from
 * Awake to OnDestroy.
 */
#include "game/panels/LogbookPanelUI.h"

#include "engine/World.h"
#include "game/shell/ServerTextTranslator.h"
#include "util/Text.h"

namespace tdw {

LogbookPanelUI* LogbookPanelUI::Instance() {
  auto* w = engine::World::Current();
  return w ? w->GetSingleton<LogbookPanelUI>() : nullptr;
}

void LogbookPanelUI::Awake() { world().SetSingleton<LogbookPanelUI>(this); }
void LogbookPanelUI::OnDestroy() { world().ClearSingleton<LogbookPanelUI>(this); }

void LogbookPanelUI::AddLog(std::string_view message) {
  std::string text = ServerTextTranslator::Translate(message);
  // Tests the translated text, trimmed for the test only; the entry keeps its outer spaces.
  if (util::Trim(text).empty()) return;
  // A 51st entry pushes out the oldest.
  entries_.push_back(std::move(text));
  while (entries_.size() > MaxEntries) entries_.pop_front();
}

}  // namespace tdw
