// Item icon overrides on the staff component: the admin's chunked upload and reset, the
// manifest every player's client asks for, and the paced download of the pictures it lacks.
#include <algorithm>
#include <unordered_set>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/chat/ChatTexts.h"
#include "game/common/PlayerTextGate.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "net/NetworkConnection.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "net/NetworkTime.h"
#include "util/CompositeFormat.h"

namespace tdw {

using ChatTexts::L;

namespace {
// One request or manifest a second per player; a request inside that waits for it.
constexpr double kRequestGateSeconds = 1.0;

// The bytes of picture chunks still allowed in the server's current frame, shared by every
// player's downloads.
struct ImageSendFrameBudget {
  uint64_t frame = 0;
  size_t left = 0;
};

// The key the store files the picture under, or the typed one after the text gate.
std::string AuditedKey(std::string_view key) {
  return ItemImageOverrides::CleanKey(key).value_or(PlayerTextGate::CleanLine(key));
}
}  // namespace

// --- the admin's upload and reset ---

void AdminSystem::CmdAdminItemImageChunkBody(std::string key, int32_t index, int32_t total, std::vector<uint8_t> data) {
  // A non-admin's chunk is dropped before it costs memory or an audit line.
  if (!IsAdmin()) return;
  auto* conn = connectionToClient();
  if (!conn) return;
  auto& store = ItemImageOverrides::For(world());
  const auto answer = store.ServerAcceptChunk(conn->connectionId(), key, index, total, &data);
  if (!answer) return;
  const std::string shown = AuditedKey(key);
  auto scope = StaffAudit("item_image", 0, answer->empty() ? shown : shown + " ERROR " + *answer, true);
  if (!IsAdmin()) return;
  if (answer->empty()) {
    TargetItemImageUploaded(conn, key);
    ServerBroadcastItemImageManifest();
    return;
  }
  Reply(util::Format(L("ADMIN_ITEMIMG_FAILED", "{0}: yüklenemedi ({1})."), key, *answer));
}

void AdminSystem::CmdAdminItemImageResetBody(std::string key) {
  auto scope = StaffAudit("item_image_reset", 0, AuditedKey(key), true);
  if (!IsAdmin()) return;
  const auto result = ItemImageOverrides::For(world()).ServerRemove(key);
  if (!result.error.empty()) {
    Reply(util::Format(L("ADMIN_ITEMIMG_RESET_FAILED", "{0}: sıfırlanamadı ({1})."), key, result.error));
    return;
  }
  if (!result.removed) {
    Reply(util::Format(L("ADMIN_ITEMIMG_NOT_FOUND", "{0}: değiştirilmiş bir görsel yok."), key));
    return;
  }
  Reply(util::Format(L("ADMIN_ITEMIMG_RESET", "{0}: orijinal görsele dönüldü."), key));
  ServerBroadcastItemImageManifest();
}

void AdminSystem::TargetItemImageUploadedBody(net::NetworkConnection*, std::string key) {
  ViewEvent<AdminItemImageUploadedShown>::Raise(world(), {std::move(key)});
}

// --- the manifest ---

void AdminSystem::ServerSendManifestTo(net::NetworkConnection* conn) {
  if (!conn) return;
  std::vector<std::string> keys, hashes;
  ItemImageOverrides::For(world()).ServerGetManifest(keys, hashes);
  TargetItemImageManifest(conn, std::move(keys), std::move(hashes));
}

void AdminSystem::ServerBroadcastItemImageManifest() {
  engine::World* w = engine::World::Current();
  if (!RequireServer(w && net::NetworkServer::Active(), "AdminSystem", "ServerBroadcastItemImageManifest")) return;
  std::vector<std::string> keys, hashes;
  ItemImageOverrides::For(*w).ServerGetManifest(keys, hashes);
  for (const auto& [id, conn] : net::NetworkServer::For(*w).connections()) {
    auto* identity = conn ? conn->identity() : nullptr;
    if (auto* admin = identity ? identity->gameObject().GetComponent<AdminSystem>() : nullptr)
      admin->TargetItemImageManifest(conn.get(), keys, hashes);
  }
}

void AdminSystem::CmdRequestItemImageManifestBody() {
  const double now = net::NetworkTime::time();
  if (now < nextManifestRequestTime_) {
    manifestWaiting_ = true;
    return;
  }
  nextManifestRequestTime_ = now + kRequestGateSeconds;
  ServerSendManifestTo(connectionToClient());
}

void AdminSystem::TargetItemImageManifestBody(net::NetworkConnection*, std::vector<std::string> keys,
                                              std::vector<std::string> hashes) {
  if (keys.size() != hashes.size()) return;
  auto& store = ItemImageOverrides::For(world());
  store.ClientKeepOnly(keys);
  std::vector<std::string> wanted;
  for (size_t i = 0; i < keys.size(); ++i) {
    // A hash that is not exactly 16 lower-case hex digits never names a cache file.
    if (!ItemImageOverrides::IsHash(hashes[i]) || !ItemImageOverrides::CleanKey(keys[i])) continue;
    if (store.ClientHasHash(keys[i], hashes[i]) || store.ClientTryApplyFromCache(keys[i], hashes[i])) continue;
    wanted.push_back(keys[i]);
  }
  if (!wanted.empty()) CmdRequestItemImages(std::move(wanted));
}

// --- the download ---

void AdminSystem::CmdRequestItemImagesBody(std::vector<std::string> keys) {
  const double now = net::NetworkTime::time();
  if (now < nextImageRequestTime_) {
    // Kept for when the gate opens, together with whatever else the player asks until then.
    for (auto& k : keys) {
      if (waitingImageKeys_.size() >= static_cast<size_t>(MaxRequestedImages)) break;
      waitingImageKeys_.push_back(std::move(k));
    }
    return;
  }
  nextImageRequestTime_ = now + kRequestGateSeconds;
  ServerServeItemImages(keys);
}

void AdminSystem::ServerServeItemImages(const std::vector<std::string>& keys) {
  auto& store = ItemImageOverrides::For(world());
  std::unordered_set<std::string> taken;
  for (const auto& s : imageSends_) taken.insert(ItemImageOverrides::LowerKey(s.key));
  const size_t n = std::min(keys.size(), static_cast<size_t>(MaxRequestedImages));
  for (size_t i = 0; i < n; ++i) {
    const auto entry = store.ServerFindEntry(keys[i]);
    // Each picture once per request, and only what the manifest lists.
    if (!entry || !taken.insert(ItemImageOverrides::LowerKey(entry->key)).second) continue;
    auto bytes = store.ServerGetBytes(entry->key);
    if (!bytes || bytes->empty()) continue;
    const auto total = static_cast<int32_t>((bytes->size() + ItemImageOverrides::ChunkBytes - 1) /
                                            ItemImageOverrides::ChunkBytes);
    imageSends_.push_back({entry->key, entry->hash, std::move(bytes), 0, total});
  }
}

void AdminSystem::ServerPumpItemImages() {
  if (!waitingImageKeys_.empty() || manifestWaiting_) {
    const double now = net::NetworkTime::time();
    if (manifestWaiting_ && now >= nextManifestRequestTime_) {
      manifestWaiting_ = false;
      nextManifestRequestTime_ = now + kRequestGateSeconds;
      ServerSendManifestTo(connectionToClient());
    }
    if (!waitingImageKeys_.empty() && now >= nextImageRequestTime_) {
      nextImageRequestTime_ = now + kRequestGateSeconds;
      ServerServeItemImages(std::exchange(waitingImageKeys_, {}));
    }
  }
  if (imageSends_.empty()) return;
  auto* conn = connectionToClient();
  if (!conn) {
    imageSends_.clear();
    return;
  }
  // Paced by what waits for the peer: a slow client gets its pictures slowly instead of
  // being dropped for a full queue. What the transport holds is known as of the last flush, so
  // this frame's sends are counted here.
  const size_t queued = conn->queuedBytes();
  if (queued >= ImageSendBudgetBytes) return;
  auto& frame = world().Service<ImageSendFrameBudget>();
  if (frame.frame != world().time().frameCount) frame = {world().time().frameCount, ImageSendFrameBytes};
  size_t room = std::min(ImageSendBudgetBytes - queued, frame.left);
  frame.left -= room;
  while (!imageSends_.empty() && room > 0) {
    ImageSend& s = imageSends_.front();
    const size_t from = static_cast<size_t>(s.next) * ItemImageOverrides::ChunkBytes;
    const size_t to = std::min(s.bytes->size(), from + ItemImageOverrides::ChunkBytes);
    TargetItemImageChunk(conn, s.key, s.hash, s.next, s.total,
                         std::vector<uint8_t>(s.bytes->begin() + static_cast<std::ptrdiff_t>(from),
                                              s.bytes->begin() + static_cast<std::ptrdiff_t>(to)));
    room -= std::min(room, to - from);
    if (++s.next >= s.total) imageSends_.pop_front();
  }
  // What this player did not use is left for the others.
  frame.left += room;
}

size_t AdminSystem::PendingImageBytes() const {
  size_t n = 0;
  for (const auto& s : imageSends_)
    n += s.bytes->size() - std::min(s.bytes->size(), static_cast<size_t>(s.next) * ItemImageOverrides::ChunkBytes);
  return n;
}

void AdminSystem::TargetItemImageChunkBody(net::NetworkConnection*, std::string key, std::string hash, int32_t index,
                                           int32_t total, std::vector<uint8_t> data) {
  ItemImageOverrides::For(world()).ClientAcceptChunk(key, hash, index, total, &data);
}

}  // namespace tdw
