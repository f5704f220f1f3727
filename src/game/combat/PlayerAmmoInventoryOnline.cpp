/*
 * Keeps ammunition counts by id and the selected id, with the server changing them and the owner's
 * client redrawing its panel. Most operations follow one path: check for the server, clean the id,
 * work out the new count in 64 bits, then store it or remove an entry that has run out.
 * ServerAddAmmo and ServerRemoveAmmo also journal the change that really took place. On the
 * client, a repeating timer and the selection hook both lead to RefreshAmmoPanel.
 */
#include "game/combat/PlayerAmmoInventoryOnline.h"

#include <algorithm>

#include "engine/Log.h"
#include "game/combat/CombatViewEvents.h"
#include "game/common/ServerGuard.h"
#include "game/data/AmmoDatabase.h"
#include "game/common/PlayerSaveUtility.h"
#include "util/Text.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerAmmoInventoryOnline";
std::string Clean(std::string_view id) { return PlayerSaveUtility::CleanKey(id); }

// Anything the trim might take: ASCII white space and every byte of a multi-byte character.
bool MayTrim(char c) {
  // Deliberately broad: a wrong yes only costs a copy through Clean, while a wrong no would let an
  // uncleaned id through.
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v' || static_cast<unsigned char>(c) >= 0x80;
}

// The id as its cleaned form without a copy when it is clean already (the fire loop asks
// for the selected id, which always is); otherwise the cleaned copy kept in `storage`.
std::string_view CleanView(std::string_view id, std::string& storage) {
  // The empty test must come first, since front() and back() need at least one character. "ball"
  // comes back as it is; " ball" takes the copying path.
  const bool clean = !id.empty() && id.size() <= PlayerSaveUtility::MaxKeyLength && !MayTrim(id.front()) &&
                     !MayTrim(id.back()) && id.find_first_of("|;\t") == std::string_view::npos;
  // The view points into the caller's text here and into `storage` below, so both must outlive its
  // use.
  if (clean) return id;
  storage = Clean(id);
  return storage;
}
}  // namespace

bool PlayerAmmoInventoryOnline::Server(std::string_view op) const { return RequireServer(*this, kClass, op); }

int PlayerAmmoInventoryOnline::ClampAmmoAmount(int64_t value) const {
  // Taking 64 bits lets callers add or subtract first and clamp afterwards without overflowing an
  // int.
  if (value < 1) return 0;
  const int cap = EffectiveCap();
  return value > cap ? cap : static_cast<int>(value);
}

int PlayerAmmoInventoryOnline::GetAmmoAmount(std::string_view ammoId) const {
  std::string storage;
  const std::string_view id = CleanView(ammoId, storage);
  return id.empty() ? 0 : ammoAmounts.CountOf(id);
}

// --- server ---

void PlayerAmmoInventoryOnline::OnStartServer() {
  ammoAmounts.Clear();
  for (const auto& s : startingAmmos) {
    const std::string id = Clean(s.ammoId);
    if (id.empty()) continue;
    ammoAmounts.Set(id, ClampAmmoAmount(s.amount));
    // The first usable starting kind becomes the selection, unless one is set already.
    if (selectedAmmoId.Value().empty()) selectedAmmoId = id;
  }
  // Also removes starting entries whose amount was clamped to 0.
  ServerCleanInvalidAmmo();
}

bool PlayerAmmoInventoryOnline::ServerHasAmmo(std::string_view ammoId, int amount) {
  if (!Server("ServerHasAmmo")) return false;
  if (amount <= 0) return false;
  std::string storage;
  const std::string_view id = CleanView(ammoId, storage);
  const int32_t* held = id.empty() ? nullptr : ammoAmounts.Find(id);
  if (!held) return false;
  // Not a pure query: a stored count outside the limits, such as one restored above the cap, is
  // corrected here. The result uses `clamped` because `held` may no longer be valid after Set.
  const int clamped = ClampAmmoAmount(*held);
  if (clamped != *held) ammoAmounts.Set(id, clamped);
  return clamped >= amount;
}

bool PlayerAmmoInventoryOnline::ServerConsumeAmmo(std::string_view ammoId, int amount) {
  if (!Server("ServerConsumeAmmo")) return false;
  std::string storage;
  const std::string_view id = CleanView(ammoId, storage);
  // EffectiveCap is at least 1, so the clamp's bounds are always in order.
  amount = std::clamp(amount, 1, EffectiveCap());
  // This call also brings the stored count within the cap before it is read again. With a cap of
  // 100, a stored 150 and 3 shots, the count drops to 100 and then to 97.
  if (!ServerHasAmmo(id, amount)) return false;
  const int after = ClampAmmoAmount(int64_t{ammoAmounts.CountOf(id)} - amount);
  if (after < 1) ammoAmounts.Remove(id);
  else ammoAmounts.Set(id, after);
  return true;
}

void PlayerAmmoInventoryOnline::Journal(std::string_view id, int64_t delta, int64_t after, std::string_view caller,
                                        std::string_view callerFile) const {
  // Without a table or a matching definition the entry is still journalled, with an empty display
  // name.
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* def = table ? table->GetAmmo(id) : nullptr;
  ActivityLog::Item(this, 0, "ammo", id, def ? std::string_view(def->displayName) : std::string_view(), delta, after,
                    caller, callerFile);
}

bool PlayerAmmoInventoryOnline::ServerAddAmmo(std::string_view ammoId, int amount, std::string_view caller,
                                              std::string_view callerFile) {
  if (!Server("ServerAddAmmo")) return false;
  const std::string id = Clean(ammoId);
  if (amount < 1 || id.empty()) return false;
  // Ids are refused only when a table is present; without one, any non-empty cleaned id is
  // accepted.
  if (const AmmoDatabase* table = AmmoDatabase::Instance(); table && !table->GetAmmo(id)) {
    engine::Log::Warning(
        "[{}] ServerAddAmmo reddedildi — '{}' AmmoDatabase'de kayıtlı değil. Mermi tablosunun kayıt listesinde bu "
        "kimlik eksik olabilir; {} adet mermi verilmedi.",
        kClass, id, amount);
    return false;
  }
  const int before = ammoAmounts.CountOf(id);
  if (!ammoAmounts.Contains(id)) ammoAmounts.Set(id, 0);
  const int after = ClampAmmoAmount(int64_t{before} + amount);
  if (after < 1) ammoAmounts.Remove(id);
  else ammoAmounts.Set(id, after);
  // Journals the real change, not the request: with a cap of 100, adding 10 to 95 records 5. The
  // call returns true even when the cap leaves no room at all.
  Journal(id, int64_t{after} - before, after, caller, callerFile);
  return true;
}

int PlayerAmmoInventoryOnline::ServerRemoveAmmo(std::string_view ammoId, int64_t amount, std::string_view caller,
                                                std::string_view callerFile) {
  if (!Server("ServerRemoveAmmo")) return 0;
  const std::string id = Clean(ammoId);
  if (amount <= 0 || id.empty()) return 0;
  const int32_t* held = ammoAmounts.Find(id);
  if (!held || *held <= 0) return 0;
  const int count = *held;
  // The minimum is taken in 64 bits and cannot exceed `count`, so the cast is lossless. Asking for
  // 500 of 120 removes 120, drops the entry and returns 120.
  const int removed = static_cast<int>(std::min<int64_t>(count, amount));
  const int after = count - removed;
  if (after < 1) ammoAmounts.Remove(id);
  else ammoAmounts.Set(id, after);
  Journal(id, -int64_t{removed}, after, caller, callerFile);
  return removed;
}

void PlayerAmmoInventoryOnline::ServerCleanInvalidAmmo() {
  if (!Server("ServerCleanInvalidAmmo")) return;
  const AmmoDatabase* table = AmmoDatabase::Instance();
  // Ids are copied out first, because removing entries while walking the list would disturb the
  // loop. Without a table only empty counts and blank ids are dropped.
  std::vector<std::string> drop;
  for (const auto& e : ammoAmounts)
    if (e.count < 1 || util::IsNullOrWhiteSpace(e.id) || (table && !table->GetAmmo(e.id))) drop.push_back(e.id);
  for (const auto& id : drop) ammoAmounts.Remove(id);
}

void PlayerAmmoInventoryOnline::ServerRestoreSaved(const std::vector<std::pair<std::string, int>>& counts,
                                                   std::string_view selected) {
  if (!Server("ServerRestoreSaved")) return;
  ammoAmounts.Clear();
  for (const auto& [id, count] : counts)
    if (count > 0 && !id.empty()) ammoAmounts.Set(id, count);
  // An empty saved selection leaves the current one in place.
  if (!selected.empty()) selectedAmmoId = std::string(selected);
}

void PlayerAmmoInventoryOnline::CmdSelectAmmoBody(std::string ammoId) {
  if (!Server("CmdSelectAmmo")) return;
  const std::string id = Clean(ammoId);
  // The id comes from a client, so a kind the ship does not hold cannot be selected.
  if (id.empty() || ammoAmounts.CountOf(id) <= 0) return;
  selectedAmmoId = id;
  // Answers only the client that asked, even when the id was already selected.
  if (auto* conn = commandSender()) TargetRefreshSelectedAmmo(conn, id);
}

// --- client ---

void PlayerAmmoInventoryOnline::OnStartClient() {
  // The handle doubles as a guard, so a second start does not add a second timer.
  if (!isOwned() || panelRefresh_) return;
  panelRefresh_ = InvokeRepeating([this] { RefreshAmmoPanel(); }, PanelFirstRefreshSeconds, PanelRefreshSeconds);
}

void PlayerAmmoInventoryOnline::OnStopClient() {
  if (panelRefresh_) CancelInvoke(panelRefresh_);
  // Zero means no timer, which lets a later OnStartClient start one again.
  panelRefresh_ = 0;
}

void PlayerAmmoInventoryOnline::RefreshAmmoPanel() {
  if (!isOwned()) return;
  ViewEvent<AmmoPanelRefresh>::Raise(world(), {*this});
  RefreshSelectedAmmoBottomUI();
}

void PlayerAmmoInventoryOnline::RefreshSelectedAmmoBottomUI() {
  if (!isOwned()) return;
  const std::string& id = selectedAmmoId.Value();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* def = table && !id.empty() ? table->GetAmmo(id) : nullptr;
  // Limits the number for display only; the synchronised count is left alone. With nothing
  // selected, the event still goes out with an empty icon and 0, so the view can clear itself.
  const int amount = id.empty() ? 0 : std::clamp(ammoAmounts.CountOf(id), 0, EffectiveCap());
  ViewEvent<SelectedAmmoShown>::Raise(world(), {def ? def->icon : std::string(), amount});
}

void PlayerAmmoInventoryOnline::OnSelectedAmmoChanged(const std::string& before, const std::string& now) {
  // The owner's panel is refreshed before the listeners hear of the change.
  if (isOwned()) RefreshAmmoPanel();
  OnSelectedAmmoIdChanged.Raise(before, now);
}

}  // namespace tdw
