/*
 * Paints a guild tag label from the guild component found on a parent object. Start and the
 * GuildTagsRedrawAsked event lead to Paint, which hides the label or writes the escaped tag and
 * takes its colour from TagColorFor. Refresh looks up the local player's guild itself, while the
 * event brings it along.
 */
#include "game/guild/view/GuildTagWorldUI.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/guild/GuildViewEvents.h"
#include "game/guild/PlayerGuildOnline.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

namespace {

// True when an entry of the ","-joined list, trimmed, is the tag exactly (case counts).
bool ListHolds(std::string_view joined, std::string_view tag) {
  while (!joined.empty()) {
    // For "AB, CD" and the tag "CD", the first round compares "AB" and the second " CD" trimmed to
    // "CD", which matches. With no comma left, substr takes the whole rest.
    const size_t comma = joined.find(',');
    if (util::Trim(joined.substr(0, comma)) == tag) return true;
    if (comma == std::string_view::npos) break;
    joined.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace

void GuildTagWorldUI::Awake() {
  redraw_ = ViewEvent<GuildTagsRedrawAsked>::Subscribe(world(), [this](const GuildTagsRedrawAsked& e) {
    // An event without a ship repaints every label; one with a ship only the label whose guild
    // component sits on that object.
    if (e.ship) {
      auto* guild = gameObject().GetComponentInParent<PlayerGuildOnline>();
      if (!guild || &guild->gameObject() != e.ship) return;
    }
    Paint(e.localGuild);
  });
}

void GuildTagWorldUI::Refresh() { Paint(PlayerGuildOnline::LocalGuild(world())); }

void GuildTagWorldUI::Paint(const PlayerGuildOnline* local) {
  auto* guild = gameObject().GetComponentInParent<PlayerGuildOnline>();
  if (!guild || guild->guildTag.Value().empty()) {
    // Hiding keeps the subscription, which lasts until OnDestroy, so a later event can show the
    // label again.
    gameObject().SetActive(false);
    return;
  }
  gameObject().SetActive(true);
  if (ui::Text* t = tagText.Get()) {
    const std::string& tag = guild->guildTag.Value();
    // A tag is the players' own text: it shows as written, never as markup.
    t->text = "[" + ui::RichText::Escape(tag) + "]";
    t->color = TagColorFor(local, tag);
  }
}

render::Color GuildTagWorldUI::GetTagColor(std::string_view tag) const {
  return TagColorFor(PlayerGuildOnline::LocalGuild(world()), tag);
}

render::Color GuildTagWorldUI::TagColorFor(const PlayerGuildOnline* g, std::string_view tag) {
  if (!g || g->guildId.Value() == 0 || g->guildTag.Value() == tag) return ColorNormal;
  // Enemies are tested first, so a tag in both lists shows red.
  if (ListHolds(g->enemyTagsSync.Value(), tag)) return ColorEnemy;
  if (ListHolds(g->friendTagsSync.Value(), tag)) return ColorFriend;
  return ColorNormal;
}

}  // namespace tdw
