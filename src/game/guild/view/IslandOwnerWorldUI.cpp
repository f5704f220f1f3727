/*
 * Shows an island's owner as a tag or as the ownerless text, switching between two look objects.
 * Start draws the first state from the registry on an active server, otherwise from the banner
 * cache; later changes come in through Refresh or Show.
 */
#include "game/guild/view/IslandOwnerWorldUI.h"

#include "engine/GameObject.h"
#include "game/guild/IslandManager.h"
#include "game/guild/PlayerGuildOnline.h"
#include "game/guild/view/IslandBanner.h"
#include "net/NetworkServer.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/Text.h"

namespace tdw {

void IslandOwnerWorldUI::Start() {
  auto* registry = IslandManager::Instance();
  if (registry && net::NetworkServer::Active()) {
    Refresh(registry->GetOwnerGuildId(islandId), registry->GetOwnerTag(islandId));
    return;
  }
  // With no cache service the label keeps what it last showed; with a cache but no entry for the
  // island it turns ownerless.
  if (const auto* cache = world().FindService<IslandBannerCache>()) {
    auto it = cache->tagByIsland.find(islandId);
    Show(it != cache->tagByIsland.end(), it != cache->tagByIsland.end() ? std::string_view(it->second) : "");
  }
}

void IslandOwnerWorldUI::Show(bool hasOwner, std::string_view ownerTag) {
  const std::string tag = util::Trim(ownerTag);
  // An owner whose tag is blank counts as ownerless, and both look objects follow this one flag.
  owned_ = hasOwner && !tag.empty();
  if (ui::Text* t = ownerTagText.Get())
    t->text = owned_ ? "[" + ui::RichText::Escape(tag) + "]" : PlayerGuildOnline::L("ISLAND_TAG_OWNERLESS", "Sahipsiz");
  if (engine::GameObject* g = noOwnerObject.Get()) g->SetActive(!owned_);
  if (engine::GameObject* g = hasOwnerObject.Get()) g->SetActive(owned_);
}

}  // namespace tdw
