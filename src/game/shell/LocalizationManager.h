#pragma once
// Text lookup in the current language with the Turkish text and a fallback behind it.
// The language tables are not loaded yet: every key falls back, as for a key missing
// from the table.
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/World.h"

namespace tdw {

class LocalizationManager : public engine::Component, public engine::WorldSingleton<LocalizationManager> {
 public:
  // The key's text; the fallback when the key has no text, or the key itself when the
  // fallback is blank; a blank key gives the empty text.
  std::string Get(std::string_view key, std::string_view fallback) const;

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace tdw
