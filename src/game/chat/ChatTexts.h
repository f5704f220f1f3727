#pragma once
// The chat's replies: built on the server in the current language (Turkish fallbacks when the
// world has no localisation manager) and sent as ready text.
#include <cstdint>
#include <string>
#include <string_view>

namespace tdw::ChatTexts {

// The text of a key, or the fallback without a localisation manager.
std::string L(std::string_view key, std::string_view fallback);

std::string RateLimitWarning();
std::string PermissionDenied();
std::string ProfanityRejected();
std::string AutoBanReason();
std::string UsageWhisper();
// In red, with the name typed.
std::string WhisperTargetNotFound(std::string_view name);

// The reply to a muted player: the notice in red, the reason ("Belirtilmedi" when blank), the
// muter ("-" when blank) and the end in the server's local time ("dd.MM.yyyy HH:mm").
std::string BuildMuteMessage(int64_t untilUnixSeconds, std::string_view reason, std::string_view by);

}  // namespace tdw::ChatTexts
