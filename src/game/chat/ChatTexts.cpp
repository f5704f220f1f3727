/*
 * Builds the chat's reply texts from localised strings, each with a Turkish fallback beside its
 * key. The functions go through L, so the language is looked up at each call and nothing is
 * cached. Colour tags belong to the fallback in the plain replies, but are added in code where a
 * text is composed.
 */
#include "game/chat/ChatTexts.h"

#include <algorithm>
#include <chrono>

#include "game/data/LocalizationManager.h"
#include "util/CompositeFormat.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw::ChatTexts {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string RateLimitWarning() {
  return L("CHAT_RATE_LIMIT_WARNING", "<color=#FF5555>Çok hızlı yazıyorsun, biraz yavaşla.</color>");
}
std::string PermissionDenied() {
  return L("CHAT_PERMISSION_DENIED", "<color=#FF5555>Bu komutu kullanma yetkin yok.</color>");
}
std::string ProfanityRejected() {
  return L("CHAT_PROFANITY_REJECTED",
           "<color=#FF5555>Mesajın uygunsuz/küfürlü kelime içerdiği için gönderilmedi.</color>");
}
// Carries no colour tag, because it serves as the reason of a mute and is not a reply in itself.
std::string AutoBanReason() { return L("CHAT_AUTOBAN_REASON", "Küfür / hakaret (otomatik)"); }
std::string UsageWhisper() { return L("CHAT_USAGE_WHISPER", "<color=#FFAA00>Kullanım: /w OyuncuAdı mesaj</color>"); }

// The colour is put around the formatted text, so a translation needs only the sentence with {0}
// for the name.
std::string WhisperTargetNotFound(std::string_view name) {
  return "<color=#FF5555>" +
         util::Format(L("CHAT_WHISPER_TARGET_NOT_FOUND", "{0} adlı oyuncu online değil veya bulunamadı."), name) +
         "</color>";
}

// Joins four lines with "\n": notice, reason, muter and end. Only the notice is coloured.
std::string BuildMuteMessage(int64_t untilUnixSeconds, std::string_view reason, std::string_view by) {
  const std::string shownReason =
      util::IsNullOrWhiteSpace(reason) ? L("CHAT_REASON_NOT_SPECIFIED", "Belirtilmedi") : std::string(reason);
  const std::string shownBy = util::IsNullOrWhiteSpace(by) ? std::string("-") : std::string(by);
  // The end comes from the server's word: kept within the clock's nanosecond range (1970 to
  // the end of 2199), so a wild value shows a far date instead of overflowing the conversion.
  constexpr int64_t kLastShownSecond = 7258118399;  // 2199-12-31 23:59:59 UTC
  // A negative end is shown as the start of 1970 and a huge one as the end of 2199, both moved to
  // local time.
  const util::SysTime end{std::chrono::seconds(std::clamp<int64_t>(untilUnixSeconds, 0, kLastShownSecond))};
  return "<color=#FF5555>" + L("ADMIN_YOU_ARE_MUTED_PREFIX", "Chat cezan devam ediyor.") + "</color>\n" +
         util::Format(L("CHAT_MUTE_REASON_LINE", "Sebep: {0}"), shownReason) + "\n" +
         util::Format(L("CHAT_MUTE_BY_LINE", "Yetkili: {0}"), shownBy) + "\n" +
         util::Format(L("CHAT_MUTE_ENDS_LINE", "Bitiş: {0}"), util::FormatLocal(end, "dd.MM.yyyy HH:mm"));
}

}  // namespace tdw::ChatTexts
