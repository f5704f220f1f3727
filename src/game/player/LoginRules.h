#pragma once
// The rules of a token login that need no engine state: fixed accounts, the checks every
// client argument of the login command passes, name cleaning and the rejection texts.
#include <optional>
#include <string>
#include <string_view>

namespace tdw::login {

// The account the host's own in-process connection logs in as.
inline constexpr int kHostAccountId = 912000344;
inline constexpr const char* kDefaultName = "Player";
inline constexpr int kNameCodePoints = 16;
// Client arguments beyond these are refused before anything else looks at them.
inline constexpr size_t kMaxRequestedNameBytes = 256;
inline constexpr size_t kMaxTokenBytes = 4096;
// The website's answer to the token check is allowed this long.
inline constexpr int kVerifyTimeoutMs = 15000;

namespace reason {
inline constexpr const char* kRepeated = "tekrarlanan login denemesi (hesap degistirme girisimi)";
inline constexpr const char* kMissingToken = "token eksik";
inline constexpr const char* kUnverified = "token doğrulanamadı (HTTP {})";
inline constexpr const char* kInvalidUser = "token doğrulandı ama kullanıcı verisi geçersiz";
inline constexpr const char* kMovedAccount = "oturum baska hesaba tasinmaya calisildi ({} -> {})";
inline constexpr const char* kBadAccountId = "geçersiz hesap numarası ({})";
inline constexpr const char* kTokenTooLong = "token çok uzun";
inline constexpr const char* kTokenMalformed = "token geçersiz karakter içeriyor";
inline constexpr const char* kNameTooLong = "isim çok uzun";
inline constexpr const char* kSaveUnreadable = "hesap dosyası okunamadı";
}  // namespace reason

// "Player" for an empty or blank value, otherwise the value trimmed and cut to 16 code points.
std::string CleanName(std::string_view value);
// The name a login applies: CleanName, then the player-name rules; a name that fails them
// becomes "Player".
std::string LoginName(std::string_view value);

bool IsBlank(std::string_view s);
std::string Trimmed(std::string_view s);
// Addresses of this machine: IPv4 and IPv6 loopback, "localhost", and the in-process test
// transport. Test-bot tokens are taken only from such connections.
bool IsLoopbackAddress(std::string_view address);
// Why the login command's arguments are refused, or nothing when they may be used.
// Tokens are header values: only visible ASCII, so no text can add or split a header.
std::optional<std::string> ArgumentProblem(std::string_view requestedName, std::string_view token);

// A short, non-reversible tag of a secret for logs ("#" + 8 hex digits of its SHA-256).
std::string Fingerprint(std::string_view secret);

}  // namespace tdw::login
