/*
 * Builds the text of an invite reward from the parts that are actually set. Names come from the
 * local player's skins and the item table, words from the localisation with Turkish fallbacks, and
 * numbers pass through InviteNum.
 */
#include "game/invite/InviteText.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/ItemDatabase.h"
#include "game/data/LocalizationManager.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/PlayerShipSkinOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// The skin list is reached through the local player's own component, so without a world, a local
// player or a matching skin, id 12 reads "#12".
std::string SkinName(int32_t id) {
  engine::World* w = engine::World::Current();
  net::NetworkIdentity* local = w ? net::NetworkClient::For(*w).localPlayer() : nullptr;
  auto* skins = local ? local->Owner()->GetComponent<PlayerShipSkinOnline>() : nullptr;
  const ShipSkinDefinition* def = skins ? skins->GetSkinById(id) : nullptr;
  return def ? def->skinName : "#" + std::to_string(id);
}

// An item as players read it: its localised name from the item table; the stored id only for
// an item the table does not know.
std::string ItemName(const std::string& itemId) {
  const auto* db = ItemDatabase::Instance();
  const auto* d = db ? db->GetItem(itemId) : nullptr;
  if (!d) return itemId;
  // The name falls back in steps: the text of nameKey, then displayName, then the id.
  const std::string shown = util::IsNullOrWhiteSpace(d->displayName) ? itemId : d->displayName;
  return util::IsNullOrWhiteSpace(d->nameKey) ? shown : LocalizationManager::Text(d->nameKey, shown);
}

}  // namespace

std::string InviteNum(int64_t n) {
  // The invariant culture groups with commas whatever the machine's settings, so replacing the
  // comma is enough.
  std::string s = util::ToText(n, "N0", util::NumberCulture::Invariant());
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

// Parts at zero or below are left out. With the fallback texts, 50 pearls and 1000 gold read "50
// İnci + 1.000 Altın".
std::string InviteRewardText(const InviteDatabase::Reward* r) {
  if (!r) return {};
  std::string out;
  auto add = [&out](const std::string& part) { out += (out.empty() ? "" : " + ") + part; };
  if (r->specialSkinId > 0)
    add(util::Format(LocalizationManager::Text("INVITE_R_SKIN", "Özel Tasarım: {0}"), SkinName(r->specialSkinId)));
  if (r->pearl > 0) add(util::Format(LocalizationManager::Text("INVITE_R_PEARL", "{0} İnci"), InviteNum(r->pearl)));
  if (r->gold > 0) add(util::Format(LocalizationManager::Text("INVITE_R_GOLD", "{0} Altın"), InviteNum(r->gold)));
  for (const InviteDatabase::ItemAmount& item : r->items)
    if (!util::IsNullOrWhiteSpace(item.itemId) && item.amount > 0) add(InviteNum(item.amount) + "x " + ItemName(item.itemId));
  return out;
}

}  // namespace tdw
