#pragma once
// Item icon overrides: pictures staff upload to replace the icon of any definition with one.
// The server keeps them as files, one per key, and lists them in a manifest of keys and content
// hashes; each client downloads what it lacks, keeps a cache of pictures by hash and shows them
// in place of the built-in icons. One store per world (a test runs server and clients side by
// side); the decoding and the pictures themselves belong to the client's view (ItemIconPictures).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tdw::engine {
class World;
}

namespace tdw {

// The client's view makes the pictures: the store hands it the bytes of a key.
class ItemIconPictures {
 public:
  virtual ~ItemIconPictures() = default;
  // The decoded picture under a resource path the icons can name, with the pixels per unit of
  // the built-in picture `original` (100 without one); none when the bytes do not decode.
  virtual std::optional<std::string> MakePicture(std::string_view lowerKey, std::span<const uint8_t> bytes,
                                                 std::string_view original) = 0;
  // Forgets the key's pictures.
  virtual void DropPictures(std::string_view lowerKey) = 0;
};

// The icons on this client changed (an override applied or removed): icon views refresh.
struct ItemIconsChanged {
  std::string key;
};

class ItemImageOverrides {
 public:
  static constexpr const char* ServerFolder = "item_images_server";
  static constexpr const char* CacheFolder = "item_images_cache";
  static constexpr size_t MaxImageBytes = 524288;
  static constexpr size_t ChunkBytes = 16384;
  static constexpr int MaxChunks = 33;
  static constexpr size_t MaxOverrides = 300;
  static constexpr size_t MaxKeyUnits = 64;
  static constexpr size_t HashDigits = 16;

  using Bytes = std::vector<uint8_t>;
  using SharedBytes = std::shared_ptr<const Bytes>;

  // The trimmed key, or none: blank, over 64 UTF-16 units, a character other than a letter or
  // digit of any script, a space, "-", "." or "_", or "..".
  static std::optional<std::string> CleanKey(std::string_view text);
  // 8 to 524288 bytes that begin with the JPEG (FF D8 FF) or PNG (89 50 4E 47) signature.
  static bool LooksLikeImage(std::span<const uint8_t> bytes);
  // The first 16 lower-case hex digits of the bytes' SHA-1.
  static std::string Hash(std::span<const uint8_t> bytes);
  // Exactly 16 lower-case hex digits: the only hash that may name a cache file.
  static bool IsHash(std::string_view text);
  static std::string LowerKey(std::string_view key);

  // The folder an admin uploads icons from: "item_images" under the application data folder.
  static std::filesystem::path AdminSourceFolder(const engine::World& world);
  // One line per definition the key would change, matched as the client applies an override
  // (object name first, else id): the table, ":" and the definition's name or id.
  static std::vector<std::string> Describe(engine::World& world, std::string_view key);

  // The world's store; Find gives none where no install made one.
  static ItemImageOverrides& For(engine::World& world);
  static ItemImageOverrides* Find(engine::World& world);

  // --- server ---
  void SetServerFolder(std::filesystem::path folder) { serverFolder_ = std::move(folder); }
  const std::filesystem::path& serverFolder() const { return serverFolder_; }
  // None while chunks are missing; "" once the picture is stored; an error text otherwise
  // ("bad name", "bad chunk", the not-a-picture, too-many and save-failed texts).
  std::optional<std::string> ServerAcceptChunk(int connectionId, std::string_view key, int32_t index, int32_t total,
                                               const Bytes* data);
  struct RemoveResult {
    bool removed = false;
    // Set when the file could not be deleted: the override stays.
    std::string error;
  };
  RemoveResult ServerRemove(std::string_view key);
  // The overrides in the letter case of their last upload, with their hashes.
  void ServerGetManifest(std::vector<std::string>& keys, std::vector<std::string>& hashes);
  // The stored picture (kept in memory once read: downloads send slices of it); none for a
  // refused key, one without override or a read failure.
  SharedBytes ServerGetBytes(std::string_view key);
  // The manifest entry of a key compared ignoring case: its stored key and hash.
  struct Entry {
    std::string key, hash;
  };
  std::optional<Entry> ServerFindEntry(std::string_view key);
  // A connection went: its partial uploads go with it.
  void ServerDropUploadsOf(int connectionId);

  // --- client ---
  void SetCacheFolder(std::filesystem::path folder) { cacheFolder_ = std::move(folder); }
  const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
  void SetPictures(ItemIconPictures* pictures) { pictures_ = pictures; }
  // Restores every applied key the list lacks (ignoring case).
  void ClientKeepOnly(const std::vector<std::string>& keys);
  bool ClientHasHash(std::string_view key, std::string_view hash) const;
  // True when the cached picture of the hash was applied.
  bool ClientTryApplyFromCache(std::string_view key, std::string_view hash);
  void ClientAcceptChunk(std::string_view key, std::string_view hash, int32_t index, int32_t total, const Bytes* data);
  // Shows the picture on every definition the key names; true when nothing matches (tried
  // again with the next manifest); false when it does not decode.
  bool ClientApply(std::string_view key, std::string_view hash, std::span<const uint8_t> bytes);
  // The hash applied for the key, or none.
  std::optional<std::string> ClientAppliedHash(std::string_view key) const;
  // Pictures this client received whole over the network.
  int ClientDownloadCount() const { return downloads_; }

 private:
  struct Stored {
    std::string storedKey, hash;
    SharedBytes bytes;  // none until first read
  };
  struct Upload {
    int32_t total = 0;
    std::vector<std::optional<Bytes>> slots;
    size_t filled = 0;
  };
  struct Download {
    std::string hash;
    int32_t total = 0;
    std::vector<std::optional<Bytes>> slots;
    size_t filled = 0;
  };
  struct Applied {
    std::string hash;
    std::vector<std::string> refs;
  };

  void ServerLoad();
  std::optional<std::string> ServerStore(const std::string& lower, const std::string& key, const Bytes& bytes);
  void ClientRestore(const std::string& lower);

  engine::World* world_ = nullptr;
  std::filesystem::path serverFolder_, cacheFolder_;
  bool loaded_ = false;
  std::map<std::string, Stored> manifest_;  // by lower-case key
  std::map<std::string, Upload> uploads_;   // by "<connection>|<lower-case key>"
  ItemIconPictures* pictures_ = nullptr;
  std::map<std::string, std::string> originals_;  // icon slot ref -> built-in picture path
  std::map<std::string, Applied> applied_;
  std::map<std::string, Download> pending_;
  int downloads_ = 0;
};

}  // namespace tdw
