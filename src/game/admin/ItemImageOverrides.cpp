/*
 * Moves icon pictures in numbered chunks from an uploading connection to the server's folder, and
 * on the client from received chunks to the icon slots. Uploads collect per connection and key;
 * once whole they are checked, handed to the file writer and listed in the manifest, which
 * ServerLoad first fills from disk. On the client a picture comes from the hash-named cache or
 * from chunks, and both ways end in ClientApply, which remembers the built-in icon so that
 * ClientRestore can put it back. The folders and the client's picture maker have to be set before
 * use.
 */
#include "game/admin/ItemImageOverrides.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ViewEvent.h"
#include "game/data/IconSlots.h"
#include "util/Crypto.h"
#include "util/Text.h"
#include "util/Unicode.h"

namespace tdw {

namespace fs = std::filesystem;
using engine::Log;

namespace {

// An empty file gives an empty vector, not none; none means the file could not be opened or read,
// with the reason in error.
std::optional<ItemImageOverrides::Bytes> ReadAll(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  ItemImageOverrides::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return std::nullopt;
  }
  return bytes;
}

// Handed to the background writer, which writes it beside the file and renames it over the old
// one: a crash leaves the old picture or the new one, and the frame never waits for the disk.
void ReplaceFile(const fs::path& dest, std::span<const uint8_t> bytes) {
  AtomicFileUtility::WriteAtomicAsync(dest.string(), std::string(bytes.begin(), bytes.end()));
}

// Every slot must be filled, since each is dereferenced unchecked; both callers compare filled
// with the slot count first.
std::vector<uint8_t> Join(std::vector<std::optional<ItemImageOverrides::Bytes>>& slots) {
  std::vector<uint8_t> out;
  size_t size = 0;
  for (const auto& s : slots) size += s->size();
  out.reserve(size);
  for (auto& s : slots) out.insert(out.end(), s->begin(), s->end());
  return out;
}

}  // namespace

// ---------- rules ----------

std::optional<std::string> ItemImageOverrides::CleanKey(std::string_view text) {
  std::string key = util::Trim(text);
  // The key becomes a file name, so the letters allowed below leave out path separators, and ".."
  // is refused even inside a name: "a.b" passes, "a..b" does not.
  if (key.empty() || util::Utf16Length(key) > MaxKeyUnits || key.find("..") != std::string::npos ||
      !util::IsValidUtf8(key))
    return std::nullopt;
  for (char32_t cp : util::DecodeUtf8(key))
    if (!(util::IsLetterOrDigit(cp) || cp == U' ' || cp == U'-' || cp == U'.' || cp == U'_')) return std::nullopt;
  return key;
}

bool ItemImageOverrides::LooksLikeImage(std::span<const uint8_t> b) {
  // The lower bound also keeps the signature reads below inside the span. Only size and signature
  // are judged here; whether the picture decodes shows in MakePicture.
  if (b.size() < 8 || b.size() > MaxImageBytes) return false;
  const bool jpeg = b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
  const bool png = b[0] == 0x89 && b[1] == 0x50 && b[2] == 0x4E && b[3] == 0x47;
  return jpeg || png;
}

std::string ItemImageOverrides::Hash(std::span<const uint8_t> bytes) {
  // Lower case matters: IsHash refuses upper-case digits, and hashes are compared as plain text.
  return util::ToLowerAscii(util::Sha1Hex(bytes).substr(0, HashDigits));
}

bool ItemImageOverrides::IsHash(std::string_view text) {
  if (text.size() != HashDigits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string ItemImageOverrides::LowerKey(std::string_view key) { return util::ToLowerInvariant(key); }

ItemImageOverrides& ItemImageOverrides::For(engine::World& world) {
  auto& store = world.Service<ItemImageOverrides>();
  // The client methods reach the icon slots through this pointer; without it ClientApply does
  // nothing and returns false.
  store.world_ = &world;
  return store;
}

ItemImageOverrides* ItemImageOverrides::Find(engine::World& world) { return world.FindService<ItemImageOverrides>(); }

// ---------- server ----------

void ItemImageOverrides::ServerLoad() {
  if (loaded_) return;
  // Set before the folder is read, so the scan runs once per store, even when the folder is
  // missing or reading fails. The server folder therefore has to be set before the first server
  // call that loads.
  loaded_ = true;
  manifest_.clear();
  std::error_code ec;
  if (serverFolder_.empty() || !fs::is_directory(serverFolder_, ec)) return;
  try {
    for (const auto& entry : fs::directory_iterator(serverFolder_)) {
      // Only "<key>.img": a ".img.tmp" left by a crash is not a picture of the store.
      if (!entry.is_regular_file() || entry.path().extension() != ".img") continue;
      const std::string stem = entry.path().stem().string();
      const auto key = CleanKey(stem);
      // The path is later rebuilt as storedKey + ".img", so a file whose name changes under
      // CleanKey, such as one with a leading blank, is left out.
      if (!key || *key != stem) continue;
      std::string error;
      auto bytes = ReadAll(entry.path(), error);
      if (!bytes) throw std::runtime_error(entry.path().string() + ": " + error);
      if (!LooksLikeImage(*bytes)) continue;
      const std::string hash = Hash(*bytes);
      const std::string lower = LowerKey(*key);
      const auto written = entry.last_write_time();
      if (auto it = manifest_.find(lower); it != manifest_.end()) {
        // One key under two letter cases (a replacement whose old file was left): the newer stays.
        const fs::path other = serverFolder_ / (it->second.storedKey + ".img");
        std::error_code wec;
        // If the other file's time cannot be read, it counts as not newer and the current entry
        // takes its place.
        const bool otherNewer = fs::last_write_time(other, wec) > written && !wec;
        fs::remove(otherNewer ? entry.path() : other, wec);
        if (wec) Log::Warning("[ItemImages] eski dosya silinemedi: {}: {}", (otherNewer ? entry.path() : other).string(), wec.message());
        // The manifest already holds the newer picture, so this entry must not overwrite it.
        if (otherNewer) continue;
      }
      manifest_[lower] = {*key, hash, std::make_shared<const Bytes>(std::move(*bytes))};
    }
  } catch (const std::exception& e) {
    Log::Warning("[ItemImages] sunucu klasörü okunamadı: {}", e.what());
  }
}

std::optional<std::string> ItemImageOverrides::ServerAcceptChunk(int connectionId, std::string_view rawKey,
                                                                 int32_t index, int32_t total, const Bytes* data) {
  const auto key = CleanKey(rawKey);
  if (!key) return std::string("bad name");
  // 33 chunks of 16384 bytes come to 540672, a little over the 524288 a picture may have, so these
  // bounds only limit what is buffered; the exact size is checked after joining.
  if (!data || total < 1 || total > MaxChunks || index < 0 || index >= total || data->size() > ChunkBytes)
    return std::string("bad chunk");
  const std::string lower = LowerKey(*key);
  // The connection is part of the id, so two admins uploading the same key at once do not mix
  // their chunks.
  const std::string id = std::to_string(connectionId) + "|" + lower;
  auto it = uploads_.find(id);
  // Chunk 0 starts the upload over and discards what was collected, so it has to be sent first;
  // the others may follow in any order.
  if (index == 0 || it == uploads_.end()) {
    Upload fresh;
    fresh.total = total;
    fresh.slots.resize(static_cast<size_t>(total));
    it = uploads_.insert_or_assign(id, std::move(fresh)).first;
  } else if (it->second.total != total) {
    return std::string("bad chunk");
  }
  Upload& up = it->second;
  auto& slot = up.slots[static_cast<size_t>(index)];
  // A repeated chunk replaces its bytes but counts once, so filled stays the number of distinct
  // chunks present.
  if (!slot) ++up.filled;
  slot = *data;
  if (up.filled < up.slots.size()) return std::nullopt;
  Bytes bytes = Join(up.slots);
  // The upload goes before the picture is judged, so a refused one must be sent again from the
  // start. up and slot are dangling from here on.
  uploads_.erase(it);
  if (!LooksLikeImage(bytes)) return "not a PNG/JPG or larger than " + std::to_string(MaxImageBytes / 1024) + " KB";
  ServerLoad();
  // The limit holds for new keys only: with 300 overrides listed, an existing one can still be
  // replaced.
  if (!manifest_.contains(lower) && manifest_.size() >= MaxOverrides)
    return "too many images (" + std::to_string(MaxOverrides) + ")";
  return ServerStore(lower, *key, bytes);
}

std::optional<std::string> ItemImageOverrides::ServerStore(const std::string& lower, const std::string& key,
                                                           const Bytes& bytes) {
  try {
    fs::create_directories(serverFolder_);
    // The same key under another letter case keeps its file until the next load, which takes
    // the newer of the two and removes the other: the new one may not be on disk yet.
    ReplaceFile(serverFolder_ / (key + ".img"), bytes);
  } catch (const std::exception& e) {
    return std::string("save failed: ") + e.what();
  }
  // The manifest keeps its own copy of the bytes, so downloads can be served while the background
  // write is still under way.
  manifest_[lower] = {key, Hash(bytes), std::make_shared<const Bytes>(bytes)};
  return std::string();
}

// Works in a fixed order: wait for a pending write, delete the files, then erase the manifest
// entry. An unknown or refused key returns removed = false with an empty error, which tells it
// apart from a failed deletion.
ItemImageOverrides::RemoveResult ItemImageOverrides::ServerRemove(std::string_view rawKey) {
  ServerLoad();
  const auto key = CleanKey(rawKey);
  if (!key) return {};
  auto it = manifest_.find(LowerKey(*key));
  if (it == manifest_.end()) return {};
  std::error_code ec;
  const fs::path file = serverFolder_ / (it->second.storedKey + ".img");
  // A picture stored a moment ago may still be on its way to the disk: it must land before it
  // is removed, or the writer would bring it back.
  std::string pending;
  if (AtomicFileUtility::TryGetPending(file.string(), pending) && !AtomicFileUtility::FlushPendingWrites(2000))
    return {false, "the picture is still being written"};
  // Every file of the key, whatever its letter case (a replacement leaves the old one until
  // the next load).
  for (const auto& entry : fs::directory_iterator(serverFolder_, ec)) {
    if (entry.path().extension() != ".img" || LowerKey(entry.path().stem().string()) != it->first) continue;
    std::error_code rec;
    fs::remove(entry.path(), rec);
    // The loop goes on after a failure so the key's other files still go, and the last error is
    // kept. A folder that cannot be opened leaves its error in ec as well.
    if (rec) ec = rec;
  }
  // A file that stays would come back at the next start: the override is kept and the
  // failure told.
  if (ec) return {false, ec.message()};
  manifest_.erase(it);
  return {true, {}};
}

void ItemImageOverrides::ServerGetManifest(std::vector<std::string>& keys, std::vector<std::string>& hashes) {
  ServerLoad();
  keys.clear();
  hashes.clear();
  keys.reserve(manifest_.size());
  hashes.reserve(manifest_.size());
  // Both lists are filled in step: hashes[i] belongs to keys[i], in the order of the lower-case
  // keys.
  for (const auto& [lower, stored] : manifest_) {
    keys.push_back(stored.storedKey);
    hashes.push_back(stored.hash);
  }
}

std::optional<ItemImageOverrides::Entry> ItemImageOverrides::ServerFindEntry(std::string_view rawKey) {
  ServerLoad();
  const auto key = CleanKey(rawKey);
  if (!key) return std::nullopt;
  auto it = manifest_.find(LowerKey(*key));
  if (it == manifest_.end()) return std::nullopt;
  return Entry{it->second.storedKey, it->second.hash};
}

ItemImageOverrides::SharedBytes ItemImageOverrides::ServerGetBytes(std::string_view rawKey) {
  ServerLoad();
  const auto key = CleanKey(rawKey);
  if (!key) return nullptr;
  auto it = manifest_.find(LowerKey(*key));
  if (it == manifest_.end()) return nullptr;
  if (!it->second.bytes) {
    std::string error;
    auto bytes = ReadAll(serverFolder_ / (it->second.storedKey + ".img"), error);
    if (!bytes) return nullptr;
    it->second.bytes = std::make_shared<const Bytes>(std::move(*bytes));
  }
  // Shared ownership lets a download in progress finish with the old bytes when the key is
  // replaced or removed meanwhile.
  return it->second.bytes;
}

void ItemImageOverrides::ServerDropUploadsOf(int connectionId) {
  const std::string prefix = std::to_string(connectionId) + "|";
  // The map is sorted, so one connection's uploads lie side by side from the prefix on. The "|"
  // ends the number: "1|" does not match "12|sail".
  for (auto it = uploads_.lower_bound(prefix); it != uploads_.end() && it->first.starts_with(prefix);)
    it = uploads_.erase(it);
}

// ---------- client ----------

bool ItemImageOverrides::ClientHasHash(std::string_view key, std::string_view hash) const {
  // Tells what is applied now, not what lies in the cache.
  auto it = applied_.find(LowerKey(key));
  return it != applied_.end() && it->second.hash == hash;
}

std::optional<std::string> ItemImageOverrides::ClientAppliedHash(std::string_view key) const {
  auto it = applied_.find(LowerKey(key));
  if (it == applied_.end()) return std::nullopt;
  return it->second.hash;
}

void ItemImageOverrides::ClientRestore(const std::string& lower) {
  auto it = applied_.find(lower);
  if (it == applied_.end()) return;
  if (world_) {
    // Slots are listed afresh and matched by ref. They get their built-in icons back before the
    // key's pictures are dropped, so that these slots do not name a dropped picture. originals_
    // keeps its entries for a later override.
    for (IconSlot& slot : ListIconSlots(*world_)) {
      if (std::find(it->second.refs.begin(), it->second.refs.end(), slot.ref) == it->second.refs.end()) continue;
      auto orig = originals_.find(slot.ref);
      if (orig != originals_.end()) slot.set(orig->second);
    }
  }
  applied_.erase(it);
  if (pictures_) pictures_->DropPictures(lower);
  if (world_) ViewEvent<ItemIconsChanged>::Raise(*world_, {lower});
}

void ItemImageOverrides::ClientKeepOnly(const std::vector<std::string>& keys) {
  // Collected first because ClientRestore erases from applied_, which would break the loop over
  // it, and takes the key by reference, which must outlive that erase. An empty list of keys
  // restores everything.
  std::vector<std::string> gone;
  for (const auto& [lower, a] : applied_) {
    bool listed = false;
    for (const auto& k : keys) listed = listed || LowerKey(k) == lower;
    if (!listed) gone.push_back(lower);
  }
  for (const auto& lower : gone) ClientRestore(lower);
}

bool ItemImageOverrides::ClientTryApplyFromCache(std::string_view key, std::string_view hash) {
  // Only a well-formed hash names a file: anything else could point outside the cache.
  if (!IsHash(hash) || cacheFolder_.empty()) return false;
  std::string error;
  auto bytes = ReadAll(cacheFolder_ / (std::string(hash) + ".img"), error);
  // The content is hashed again, so a damaged or cut cache file returns false instead of being
  // shown.
  if (!bytes || !LooksLikeImage(*bytes) || Hash(*bytes) != hash) return false;
  return ClientApply(key, hash, *bytes);
}

void ItemImageOverrides::ClientAcceptChunk(std::string_view rawKey, std::string_view hash, int32_t index,
                                           int32_t total, const Bytes* data) {
  const auto key = CleanKey(rawKey);
  if (!key || !data || !IsHash(hash) || total < 1 || total > MaxChunks || index < 0 || index >= total ||
      data->size() > ChunkBytes)
    return;
  const std::string lower = LowerKey(*key);
  auto it = pending_.find(lower);
  // A different hash or total means the server's picture has changed since the earlier chunks;
  // starting over keeps pieces of two pictures apart.
  if (index == 0 || it == pending_.end() || it->second.hash != hash || it->second.total != total) {
    Download fresh;
    fresh.hash = std::string(hash);
    fresh.total = total;
    fresh.slots.resize(static_cast<size_t>(total));
    it = pending_.insert_or_assign(lower, std::move(fresh)).first;
  }
  Download& d = it->second;
  auto& slot = d.slots[static_cast<size_t>(index)];
  if (!slot) ++d.filled;
  slot = *data;
  if (d.filled < d.slots.size()) return;
  Bytes bytes = Join(d.slots);
  // Copied because d refers into the entry erased on the next line.
  const std::string expected = d.hash;
  pending_.erase(it);
  // A picture that does not match its announced hash is dropped before it is counted, cached or
  // shown.
  if (!LooksLikeImage(bytes) || Hash(bytes) != expected) return;
  ++downloads_;
  if (!cacheFolder_.empty()) {
    try {
      fs::create_directories(cacheFolder_);
      ReplaceFile(cacheFolder_ / (expected + ".img"), bytes);
    } catch (const std::exception& e) {
      // Costs only a later download.
      Log::Warning("[ItemImages] önbelleğe yazılamadı: {}", e.what());
    }
  }
  ClientApply(*key, expected, bytes);
}

bool ItemImageOverrides::ClientApply(std::string_view rawKey, std::string_view hash, std::span<const uint8_t> bytes) {
  const auto key = CleanKey(rawKey);
  if (!key || !world_) return false;
  const std::string lower = LowerKey(*key);
  std::vector<IconSlot> slots = ListIconSlots(*world_);
  // These point into slots, which must not grow or be reordered while they are in use. Ids are
  // tried only when no object name matches: a key that is one definition's name and another's id
  // changes just the first.
  std::vector<IconSlot*> targets;
  for (auto& s : slots)
    if (!s.objectName.empty() && util::EqualsOrdinalIgnoreCase(s.objectName, *key)) targets.push_back(&s);
  if (targets.empty())
    for (auto& s : slots)
      if (!s.id.empty() && util::EqualsOrdinalIgnoreCase(s.id, *key)) targets.push_back(&s);
  // Nothing of that name here: the next manifest tries again.
  if (targets.empty()) return true;
  if (!pictures_) return false;
  Applied applied{std::string(hash), {}};
  std::map<std::string, std::string> pathByOriginal;
  for (IconSlot* t : targets) {
    // Recorded only the first time a slot is overridden. On a replacement the slot's icon is
    // already an override, and storing that would make ClientRestore bring back the wrong picture.
    auto orig = originals_.find(t->ref);
    if (orig == originals_.end()) orig = originals_.emplace(t->ref, t->icon).first;
    // MakePicture depends on the built-in picture, so one is made per distinct original: three
    // slots sharing an icon need one call, and slots with two different icons need two.
    auto made = pathByOriginal.find(orig->second);
    if (made == pathByOriginal.end()) {
      auto path = pictures_->MakePicture(lower, bytes, orig->second);
      if (!path) return false;
      made = pathByOriginal.emplace(orig->second, *path).first;
    }
    t->set(made->second);
    applied.refs.push_back(t->ref);
  }
  // The refs recorded here are what ClientRestore goes by to find the slots it must set back.
  applied_[lower] = std::move(applied);
  ViewEvent<ItemIconsChanged>::Raise(*world_, {lower});
  return true;
}

std::filesystem::path ItemImageOverrides::AdminSourceFolder(const engine::World& world) {
  return world.persistentDataPath() / "item_images";
}

std::vector<std::string> ItemImageOverrides::Describe(engine::World& world, std::string_view rawKey) {
  std::vector<std::string> lines;
  const auto key = CleanKey(rawKey);
  if (!key) return lines;
  const std::vector<IconSlot> slots = ListIconSlots(world);
  // The table is the part of the ref before its first colon: "x:y" gives "x", and a ref without a
  // colon is used whole.
  auto table = [](const IconSlot& s) { return s.ref.substr(0, s.ref.find(':')); };
  for (const auto& s : slots)
    if (!s.objectName.empty() && util::EqualsOrdinalIgnoreCase(s.objectName, *key)) lines.push_back(table(s) + ":" + s.objectName);
  // The id pass runs only when no object name matched, the same precedence as in ClientApply; the
  // two must change together or the listing would no longer tell what an upload affects.
  if (lines.empty())
    for (const auto& s : slots)
      if (!s.id.empty() && util::EqualsOrdinalIgnoreCase(s.id, *key)) lines.push_back(table(s) + ":" + s.id);
  return lines;
}

}  // namespace tdw
