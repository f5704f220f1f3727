/*
 * Keeps a status text current by polling: at most once in three seconds Update builds a status
 * from the local player's components, compares it with the last one and hands it to Push when it
 * differs. The static entry points reach the component through the current world's singleton slot,
 * filled in Awake and emptied in OnDestroy, and do nothing when that yields null. Set only raises
 * a flag that stops the polling until ClearOverride lowers it. Serialize is separate from this
 * loop and passes each value through CleanText, then JsonEscape.
 */
#include "game/shell/DiscordPresence.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "util/Text.h"

namespace tdw {

DiscordPresence* DiscordPresence::instance() {
  engine::World* w = engine::World::Current();
  return w ? w->GetSingleton<DiscordPresence>() : nullptr;
}

void DiscordPresence::Awake() { world().SetSingleton<DiscordPresence>(this); }

void DiscordPresence::OnDestroy() { world().ClearSingleton<DiscordPresence>(this); }

void DiscordPresence::Set(std::string_view /*details*/, std::string_view /*state*/) {
  if (DiscordPresence* p = instance()) p->hasOverride = true;
}

void DiscordPresence::ClearOverride() {
  if (DiscordPresence* p = instance()) {
    p->hasOverride = false;
    p->nextAutoUpdate = 0;
  }
}

DiscordPresence::Status DiscordPresence::AutomaticStatus() const {
  auto* client = world().FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->localPlayer() : nullptr;
  engine::GameObject* player = id ? id->Owner() : nullptr;
  if (!player) return {"In the main menu", "Getting ready to set sail"};
  Status s;
  auto* stats = player->GetComponent<PlayerStatsOnline>();
  s.details = stats && stats->isDead ? "Sunk — waiting to respawn" : "Sailing the open seas";
  if (auto* profile = player->GetComponent<PlayerShipProfileOnline>()) s.state = profile->playerName.Value();
  if (auto* level = player->GetComponent<PlayerLevelOnline>()) {
    // The separator follows a name only, so a player without a profile reads "Level 7", not " •
    // Level 7".
    if (!s.state.empty()) s.state += " • ";
    s.state += "Level " + std::to_string(level->currentLevel);
  }
  return s;
}

void DiscordPresence::Update() {
  const double now = world().time().unscaledTime;
  if (hasOverride || now < nextAutoUpdate) return;
  // Set before the comparison below, so an unchanged status also waits out the interval.
  nextAutoUpdate = now + AutoUpdateInterval;
  Status s = AutomaticStatus();
  if (s.details == lastDetails && s.state == lastState) return;
  lastDetails = s.details;
  lastState = s.state;
  Push(s);
}

std::optional<std::string> DiscordPresence::CleanText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string s = util::TruncateCodePoints(text, MaxTextLength);
  if (util::CodePointCount(s) == 1) s += ' ';
  return s;
}

std::string DiscordPresence::JsonEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + 8);
  for (char ch : text) {
    // Unsigned, so bytes of multi-byte UTF-8 characters (128 and up) do not count as below 32 and
    // pass through unchanged.
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 32) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  return out;
}

std::string DiscordPresence::Serialize(const Status& status) {
  std::string out = "{";
  auto field = [&](const char* key, std::string_view value) {
    auto clean = CleanText(value);
    if (!clean) return;
    // A length above 1 means that a field already follows the brace, so the comma is right even
    // when earlier fields were left out.
    if (out.size() > 1) out += ',';
    out += '"';
    out += key;
    out += "\":\"";
    out += JsonEscape(*clean);
    out += '"';
  };
  field("details", status.details);
  field("state", status.state);
  field("large_image", LargeImageKey);
  field("large_text", LargeImageText);
  out += '}';
  return out;
}

}  // namespace tdw
