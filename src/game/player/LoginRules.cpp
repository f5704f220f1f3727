/*
 * Cleans login names and checks client arguments with functions that keep no state. A name is
 * trimmed, cut and then put through the name rules, and the default name stands in when nothing
 * usable remains.
 */
#include "game/player/LoginRules.h"

#include <algorithm>
#include <cctype>

#include "game/player/PlayerNameRules.h"
#include "util/Crypto.h"

namespace tdw::login {

// An empty view counts as blank, since all_of holds over no elements.
bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string Trimmed(std::string_view s) { return std::string(Trim(s)); }

bool IsLoopbackAddress(std::string_view a) {
  a = Trim(a);
  if (a.starts_with("::ffff:")) a.remove_prefix(7);
  return a.starts_with("127.") || a == "::1" || a == "localhost" || a.starts_with("memory#");
}

std::string CleanName(std::string_view value) {
  if (IsBlank(value)) return kDefaultName;
  // Trimming comes first, so leading spaces do not use up the 16 code points.
  return PlayerNameRules::TruncateCodePoints(Trim(value), kNameCodePoints);
}

std::string LoginName(std::string_view value) {
  auto name = PlayerNameRules::Normalize(CleanName(value));
  return name ? *name : std::string(kDefaultName);
}

std::optional<std::string> ArgumentProblem(std::string_view requestedName, std::string_view token) {
  if (requestedName.size() > kMaxRequestedNameBytes) return std::string(reason::kNameTooLong);
  // The limit counts bytes before trimming: a 4096-byte token followed by one space is refused.
  if (token.size() > kMaxTokenBytes) return std::string(reason::kTokenTooLong);
  // Surrounding white space is tolerated (a blank token is a missing one); inside, only
  // visible ASCII.
  for (char c : Trim(token))
    if (static_cast<unsigned char>(c) < 0x21 || static_cast<unsigned char>(c) > 0x7E)
      return std::string(reason::kTokenMalformed);
  return std::nullopt;
}

std::string Fingerprint(std::string_view secret) { return "#" + util::Sha256Hex(secret).substr(0, 8); }

}  // namespace tdw::login
