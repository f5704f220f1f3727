/*
 * Keeps a component's synchronized fields and sends its remote calls. Each SyncObject registers
 * with its owner when constructed and gets an index, which is its bit in the dirty masks and in
 * the masks written before field values. A change on the server sets that bit and queues the
 * object; WriteFull or WriteDelta later write the chosen fields, and ReadMasked applies them on
 * the other side. Remote calls are first routed or checked, then written behind a common header
 * and sent.
 */
#include "net/NetworkBehaviour.h"

#include "net/NetworkClient.h"
#include "net/NetworkServer.h"

#include <memory>
#include <mutex>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace tdw::net {

using engine::Log;

// Indices follow the order of construction, so both ends must declare the same fields in the same
// order for a mask to mean the same thing.
SyncObject::SyncObject(NetworkBehaviour* owner) : owner_(owner) { owner->RegisterSyncObject(this, index_); }

void SyncObject::MarkDirty() {
  // Set even where SetSyncDirty returns early, so a value assigned before the object is on a
  // server still counts as written in WriteFull.
  written_ = true;
  owner_->SetSyncDirty(index_);
}

bool SyncObject::HostRunsHooks() const {
  NetworkIdentity* id = owner_->netIdentity();
  return id && id->isServer() && id->isClient();
}

bool SyncObject::Recording() const {
  NetworkIdentity* id = owner_->netIdentity();
  return id && id->isServer();
}

NetworkIdentity* NetworkBehaviour::netIdentity() const {
  // Only a found identity is cached; while there is none, the search is repeated on the next call.
  if (!identityCache_ && Owner()) identityCache_ = gameObject().GetComponent<NetworkIdentity>();
  return identityCache_;
}

const NetworkBehaviour::SlotTable NetworkBehaviour::kNoSlots{};

namespace {
// Each behaviour class's table of slots, as its first instance listed them. Tables are never
// freed or changed once here: instances of the class on any world and thread read them.
struct ClassSlotTables {
  std::mutex mutex;
  std::unordered_map<std::type_index, std::unique_ptr<const void, void (*)(const void*)>> tables;
};
ClassSlotTables& SlotTables() {
  static ClassSlotTables* tables = new ClassSlotTables;  // outlives every behaviour, static ones too
  return *tables;
}
}  // namespace

NetworkBehaviour::~NetworkBehaviour() {
  // A table handed to the class, or taken from it, belongs to SlotTables and outlives the
  // instance.
  if (slotsOwned_) delete slots_;
}

// The first instance gives its table to the class; a later one with an equal table deletes its own
// and points to that, and one with a different table keeps its own. The key is the dynamic type,
// which is the final class only once construction has got that far.
const NetworkBehaviour::SlotTable& NetworkBehaviour::ShareSlots() const {
  slotsShared_ = true;
  if (!slotsOwned_) return *slots_;  // none listed
  ClassSlotTables& all = SlotTables();
  std::lock_guard lock(all.mutex);
  auto [it, first] = all.tables.try_emplace(std::type_index(typeid(*this)), nullptr,
                                            [](const void* t) { delete static_cast<const SlotTable*>(t); });
  if (first) {
    it->second.reset(slots_);
    slotsOwned_ = false;
  } else if (const auto* shared = static_cast<const SlotTable*>(it->second.get()); *shared == *slots_) {
    delete slots_;
    // The cast does not lead to a write: with slotsOwned_ false, SlotsToGrow copies the table
    // before changing it.
    slots_ = const_cast<SlotTable*>(shared);
    slotsOwned_ = false;
  }
  return *slots_;
}

NetworkBehaviour::SlotTable& NetworkBehaviour::SlotsToGrow() {
  if (!slotsOwned_) {
    slots_ = new SlotTable(*slots_);
    slotsOwned_ = true;
  }
  slotsShared_ = false;  // looked up again on its next use
  return *slots_;
}

void NetworkBehaviour::RegisterSyncObject(SyncObject* o, uint8_t& index) {
  SlotTable& slots = SlotsToGrow();
  // A mask has 64 bits, one for each field.
  if (slots.syncObjects.size() >= 64) {
    Log::Error("[NetworkBehaviour] Bir bileşende en çok 64 eşzamanlı alan olabilir");
    index = 63;
    return;
  }
  index = static_cast<uint8_t>(slots.syncObjects.size());
  // Stored as a distance from this object rather than a pointer, which is what lets instances of
  // one class share a table.
  slots.syncObjects.push_back(reinterpret_cast<const char*>(o) - reinterpret_cast<const char*>(this));
}

void NetworkBehaviour::SetSyncDirty(uint8_t index) {
  NetworkIdentity* id = netIdentity();
  if (!id || !id->isServer()) return;
  // Index 2 sets bit value 4 in both masks.
  dirtyMask_ |= uint64_t{1} << index;
  ownerDirtyMask_ |= uint64_t{1} << index;
  id->MarkMaybeDirty(behaviourIndex_);
  if (paceByDistance) {
    if (changeEpochs_.size() <= index) changeEpochs_.resize(SyncCount(), 0);
    changeEpochs_[index] = lastChangeEpoch_ = id->server()->epoch_;
  }
  id->server()->QueueDirty(*id);
}

// Gives the fields changed after the epoch, not in it. With field epochs 5, 9 and 7, asking for 7
// yields only bit 1, so mask 2; asking for 9 returns 0 at the first test.
uint64_t NetworkBehaviour::ChangedSince(uint64_t epoch) const {
  if (lastChangeEpoch_ <= epoch) return 0;
  uint64_t mask = 0;
  for (size_t i = 0; i < changeEpochs_.size(); ++i)
    if (changeEpochs_[i] > epoch) mask |= uint64_t{1} << i;
  return mask;
}

// Masks and recorded changes go together, or the next delta would repeat old changes. The change
// epochs stay, so ChangedSince can still answer for an earlier epoch.
void NetworkBehaviour::ClearDirty() {
  dirtyMask_ = 0;
  ownerDirtyMask_ = 0;
  for (size_t i = 0, n = SyncCount(); i < n; ++i) SyncAt(i)->ClearChanges();
}

void NetworkBehaviour::WriteFull(NetworkWriter& w, bool everyField) const {
  const size_t n = SyncCount();
  if (!everyField) {
    NetworkIdentity* id = netIdentity();
    // An object without a prefab id gets every field written, changed or not.
    everyField = id && id->prefabId().empty();
  }
  uint64_t mask = 0;
  for (size_t i = 0; i < n; ++i) {
    const SyncObject* o = SyncAt(i);
    if (everyField || o->Written() || !o->DeltaIsWholeValue()) mask |= uint64_t{1} << i;
  }
  // Writes nothing at all, not even a zero mask; ReadFull takes an empty reader to mean this.
  if (mask == 0) return;
  w.WriteVarUInt(mask);
  for (size_t i = 0; i < n; ++i)
    if (mask & (uint64_t{1} << i)) SyncAt(i)->WriteFull(w);
}

void NetworkBehaviour::WriteDelta(NetworkWriter& w, uint64_t mask) const {
  // Unlike in WriteFull, the mask is written even when it is 0, because ReadDelta expects one.
  w.WriteVarUInt(mask);
  for (size_t i = 0, n = SyncCount(); i < n; ++i)
    if (mask & (uint64_t{1} << i)) SyncAt(i)->WriteDelta(w);
}

bool NetworkBehaviour::OwnerPaced() const {
  if (ownerSyncInterval < 0 || syncMode != SyncMode::Observers) return false;
  // A negative value means not worked out yet. The answer is then kept, so the fields must all be
  // registered before the first call.
  if (fieldsOnly_ < 0) {
    fieldsOnly_ = 1;
    for (size_t i = 0, n = SyncCount(); i < n; ++i)
      if (!SyncAt(i)->DeltaIsWholeValue()) fieldsOnly_ = 0;
  }
  return fieldsOnly_ == 1;
}

bool NetworkBehaviour::ReadMasked(NetworkReader& r, bool (SyncObject::*read)(NetworkReader&)) {
  uint64_t mask = r.ReadVarUInt();
  if (!r.ok()) return false;
  const size_t n = SyncCount();
  // Refuses bits for fields that do not exist: with 3 fields, mask 8 leaves 1 after the shift. The
  // test for n < 64 is needed because shifting a 64-bit value by 64 is undefined.
  if (n < 64 && (mask >> n) != 0) return false;
  // In declaration order: each field's hook sees the fields before it already updated.
  for (size_t i = 0; i < n; ++i)
    if (mask & (uint64_t{1} << i))
      if (!(SyncAt(i)->*read)(r)) return false;
  return r.ok();
}

bool NetworkBehaviour::ReadFull(NetworkReader& r) {
  if (r.AtEnd()) return r.ok();  // nothing present
  return ReadMasked(r, &SyncObject::ReadFull);
}

bool NetworkBehaviour::ReadDelta(NetworkReader& r) { return ReadMasked(r, &SyncObject::ReadDelta); }

// --- remote calls ---

NetworkBehaviour::CommandRoute NetworkBehaviour::RouteCommand(const RemoteSlot& slot, NetworkConnection*& localSender) {
  // Decides whether a command is dropped, run here on a host, or sent. localSender is set only for
  // RunHere.
  NetworkIdentity* id = netIdentity();
  if (!id || id->netId() == 0) {
    Log::Warning("[{}] {} ağda olmayan nesnede çağrıldı", NetClassName(), slot.name);
    return CommandRoute::Drop;
  }
  if (id->isServer()) {
    NetworkClient* client = id->server()->hostClient();
    NetworkConnection* local = id->server()->localConnection();
    if (!client || !local || !client->isConnected()) {
      Log::Warning("[{}] {} sunucuda çağrıldı; komutlar istemciden gönderilir", NetClassName(), slot.name);
      return CommandRoute::Drop;
    }
    // A host's command does not travel as a message, so ownership is tested here before it runs.
    if (slot.options.requiresAuthority && id->connectionToClient() != local) {
      Log::Warning("[{}] {} reddedildi: yerel istemci nesnenin sahibi değil", NetClassName(), slot.name);
      return CommandRoute::Drop;
    }
    localSender = local;
    return CommandRoute::RunHere;
  }
  if (!id->isClient() || !id->client()->connection() || !id->client()->isConnected()) {
    Log::Warning("[{}] {} bağlı istemci olmadan çağrıldı", NetClassName(), slot.name);
    return CommandRoute::Drop;
  }
  return CommandRoute::Send;
}

bool NetworkBehaviour::CheckServerCall(const RemoteSlot& slot) const {
  NetworkIdentity* id = netIdentity();
  if (id && id->isServer()) return true;
  Log::Warning("[{}] {} sunucu olmadan çağrıldı", NetClassName(), slot.name);
  return false;
}

// Fixes the order a receiver must read: message id, object, component, then slot id. The arguments
// follow.
void NetworkBehaviour::BeginRemote(NetworkWriter& w, bool command, const RemoteSlot& slot) const {
  w.WriteUInt32Fixed(command ? MessageId<msg::CommandTag>() : MessageId<msg::RpcTag>());
  w.WriteVarUInt(netId());
  w.WriteByte(behaviourIndex_);
  w.WriteUInt32Fixed(slot.id);
}

void NetworkBehaviour::SendCommand(const RemoteSlot& slot, const NetworkWriter& w) {
  if (w.failed()) {
    Log::Error("[{}] {} yazılamadı (sınır aşıldı); gönderilmedi", NetClassName(), slot.name);
    return;
  }
  // Relies on RouteCommand having answered Send, which has checked the identity, client and
  // connection used here.
  netIdentity()->client()->connection()->SendRaw(w.data(), slot.options.channel);
}

bool NetworkBehaviour::SendClientRpc(const RemoteSlot& slot, const NetworkWriter& w) {
  if (w.failed()) {
    Log::Error("[{}] {} yazılamadı (sınır aşıldı); gönderilmedi", NetClassName(), slot.name);
    return false;
  }
  NetworkIdentity* id = netIdentity();
  bool local = false;
  // Targets are gathered first, so the walk over the observers is finished before anything is
  // sent.
  std::vector<NetworkConnection*> targets;
  for (const auto& [cid, c] : id->observers()) {
    if (!slot.options.includeOwner && c == id->connectionToClient()) continue;
    if (c->isLocal()) local = true;
    else if (c->isReady()) targets.push_back(c);
  }
  for (NetworkConnection* c : targets) c->SendRaw(w.data(), slot.options.channel);
  // True tells the caller that the host's own client observes the object and the call must be run
  // there; nothing was sent to it.
  return local;
}

// Without a target the call goes to the owner. handled with a null result means it was sent; a
// non-null result is the connection with which the caller runs it locally; handled false means it
// was dropped.
NetworkConnection* NetworkBehaviour::SendTargetRpc(const RemoteSlot& slot, NetworkConnection* target,
                                                   const NetworkWriter& w, bool& handled) {
  handled = false;
  NetworkIdentity* id = netIdentity();
  if (!target) target = id->connectionToClient();
  if (!target) {
    Log::Warning("[{}] {}: hedef bağlantı yok", NetClassName(), slot.name);
    return nullptr;
  }
  // A connection that has just gone (its disconnect still tidying up the player's state) has
  // nobody left to tell: the call is dropped without noise.
  if (!target->isConnected()) return nullptr;
  if (w.failed()) {
    Log::Error("[{}] {} yazılamadı (sınır aşıldı); gönderilmedi", NetClassName(), slot.name);
    return nullptr;
  }
  handled = true;
  if (target->isLocal()) {
    NetworkClient* client = id->server()->hostClient();
    // Prefers the host client's own connection over the server's local one.
    return client && client->connection() ? client->connection() : target;
  }
  target->SendRaw(w.data(), slot.options.channel);
  return nullptr;
}

}  // namespace tdw::net
