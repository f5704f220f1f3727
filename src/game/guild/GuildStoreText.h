#pragma once
// Small helpers the guild store's operations share: the clock, the server's number culture
// and the texts kept free of the stored forms' separators.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"

namespace tdw::GuildStoreText {

inline int64_t NowUnix() {
  auto* w = engine::World::Current();
  return w ? w->utc().UnixSeconds() : 0;
}
// The server's local time in a date pattern.
inline std::string LocalNow(std::string_view pattern) {
  auto* w = engine::World::Current();
  return util::FormatLocal(w ? w->utc().Now() : std::chrono::system_clock::now(), pattern);
}
// A localised pattern filled in the server's number culture; unchanged when it cannot be.
template <class... A>
std::string Fill(std::string_view pattern, const A&... args) {
  const util::FormatArg list[] = {util::FormatArg(args)..., util::FormatArg(0)};
  auto r = util::TryFormat(pattern, std::span<const util::FormatArg>(list, sizeof...(A)),
                           LocalizationManager::CurrentNumberCulture());
  return r ? std::move(*r) : std::string(pattern);
}

// A member or applicant name as recorded: without ":", ";" and control characters.
std::string CleanMemberName(std::string_view name);
// A log member name or text as recorded: without U+001E, U+001F and line breaks.
std::string CleanLogText(std::string_view text);
// Without control characters and the given ASCII characters.
std::string DropControls(std::string_view text, std::string_view alsoDrop = {});
// Upper case as the server maps it.
std::string Upper(std::string_view text);
std::string Lower(std::string_view text);

}  // namespace tdw::GuildStoreText
