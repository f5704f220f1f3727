// Item icon overrides: the key and hash rules, the server store's upload limits and files, and
// on the real server and template the upload from an admin's client, the manifest every client
// follows, the paced download, the cache a restarted client reuses and the reset.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "game/admin/AdminModule.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/data/InstalledTable.h"
#include "game/data/ItemDatabase.h"
#include "render/ImageCodec.h"
#include "render/PixelSprite.h"
#include "render/Texture.h"
#include "support/TempDir.h"
#include "AdminRig.h"
#include "net/NetworkServer.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using test::AdminRig;

// A picture's bytes: the PNG signature, then filler up to `size`.
Bytes PngLike(size_t size, uint8_t fill = 7) {
  Bytes b(size, fill);
  const uint8_t sig[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
  std::copy(sig, sig + std::min(size, sizeof sig), b.begin());
  return b;
}

// A real PNG of noise, which does not compress: about 4 bytes a pixel.
Bytes NoisePng(int side, uint32_t seed) {
  auto tex = render::Texture::Create(side, side);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      seed = seed * 1664525u + 1013904223u;
      tex->SetPixel(x, y, {((seed >> 8) & 255) / 255.0f, ((seed >> 16) & 255) / 255.0f, ((seed >> 24) & 255) / 255.0f,
                           1});
    }
  tex->Apply();
  const std::string png = render::ImageCodec::EncodePng(*tex);
  return Bytes(png.begin(), png.end());
}

Bytes ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Sends the picture as the upload routine does, `chunks` pieces announced (0: as many as it
// needs); the store's last answer.
std::optional<std::string> Upload(ItemImageOverrides& store, int conn, const std::string& key, const Bytes& bytes,
                                  int chunks = 0) {
  const size_t n = (bytes.size() + ItemImageOverrides::ChunkBytes - 1) / ItemImageOverrides::ChunkBytes;
  const int total = chunks > 0 ? chunks : static_cast<int>(n);
  std::optional<std::string> answer;
  for (size_t i = 0; i < n; ++i) {
    const size_t from = i * ItemImageOverrides::ChunkBytes;
    Bytes piece(bytes.begin() + static_cast<long>(from),
                bytes.begin() + static_cast<long>(std::min(bytes.size(), from + ItemImageOverrides::ChunkBytes)));
    answer = store.ServerAcceptChunk(conn, key, static_cast<int>(i), total, &piece);
    if (answer) return answer;
  }
  return answer;
}

TEST(ItemImageRules, KeysAndHashes) {
  struct KeyCase {
    std::string text;
    std::optional<std::string> want;
  };
  const std::vector<KeyCase> keys = {
      {"  rum_bottle ", "rum_bottle"}, {"Kılıç-2.v1", "Kılıç-2.v1"}, {"a b", "a b"}, {std::string(64, 'k'), std::string(64, 'k')},
      {std::string(65, 'k'), std::nullopt}, {"a/b", std::nullopt}, {"a\\b", std::nullopt}, {"..x", std::nullopt},
      {"x..y", std::nullopt}, {"   ", std::nullopt}, {"a:b", std::nullopt}, {"a\tb", std::nullopt},
  };
  for (const auto& c : keys) EXPECT_EQ(ItemImageOverrides::CleanKey(c.text), c.want) << c.text;
  for (const char* h : {"0123456789abcdef", "ffffffffffffffff"}) EXPECT_TRUE(ItemImageOverrides::IsHash(h)) << h;
  for (const char* h : {"../../x", "0123456789ABCDEF", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg", ""})
    EXPECT_FALSE(ItemImageOverrides::IsHash(h)) << h;
  const Bytes png = PngLike(20);
  EXPECT_EQ(ItemImageOverrides::Hash(png).size(), 16u);
  EXPECT_TRUE(ItemImageOverrides::IsHash(ItemImageOverrides::Hash(png)));
  EXPECT_TRUE(ItemImageOverrides::LooksLikeImage(Bytes{0xFF, 0xD8, 0xFF, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(ItemImageOverrides::LooksLikeImage(Bytes{0xFF, 0xD8, 0xFF, 0, 0, 0, 0})) << "7 bytes";
}

TEST(ItemImageStore, UploadLimitsFilesAndTheirLetterCase) {
  test::TempDir dir;
  ItemImageOverrides store;
  store.SetServerFolder(dir.path() / "item_images_server");
  const std::string tooLarge = "not a PNG/JPG or larger than 512 KB";
  struct Case {
    const char* what;
    std::string key;
    Bytes bytes;
    int chunks;
    std::optional<std::string> want;
  };
  const std::vector<Case> cases = {
      {"34 announced", "k1", PngLike(100), 34, "bad chunk"},
      {"33 full chunks", "k1", PngLike(33 * 16384), 0, tooLarge},
      {"exactly 512 KB", "k1", PngLike(524288), 0, ""},
      {"no signature", "k2", Bytes(5000, 1), 0, tooLarge},
      {"a path for a name", "../k3", PngLike(100), 0, "bad name"},
  };
  for (const Case& c : cases) EXPECT_EQ(Upload(store, 1, c.key, c.bytes, c.chunks), c.want) << c.what;
  EXPECT_EQ(ReadFile(dir.path() / "item_images_server" / "k1.img").size(), 524288u);

  // A chunk 0 in the middle starts the upload over; a changed total, an index past the total,
  // a piece over 16384 bytes and none at all are refused.
  const Bytes piece = PngLike(16384), over = PngLike(16385);
  EXPECT_EQ(store.ServerAcceptChunk(2, "k5", 2, 2, &piece), "bad chunk");
  EXPECT_EQ(store.ServerAcceptChunk(2, "k5", 0, 2, &over), "bad chunk");
  EXPECT_EQ(store.ServerAcceptChunk(2, "k5", 0, 2, nullptr), "bad chunk");
  EXPECT_FALSE(store.ServerAcceptChunk(2, "k5", 0, 3, &piece));
  EXPECT_EQ(store.ServerAcceptChunk(2, "k5", 1, 4, &piece), "bad chunk");
  EXPECT_FALSE(store.ServerAcceptChunk(2, "k5", 0, 2, &piece));
  EXPECT_EQ(store.ServerAcceptChunk(2, "k5", 1, 2, &piece), "");

  // Another letter case replaces the file and is what the manifest names.
  EXPECT_EQ(Upload(store, 1, "K1", PngLike(64, 9)), "");
  std::vector<std::string> keys, hashes;
  store.ServerGetManifest(keys, hashes);
  EXPECT_EQ(keys, (std::vector<std::string>{"K1", "k5"}));
  EXPECT_TRUE(fs::exists(dir.path() / "item_images_server" / "K1.img"));

  // 300 overrides: a new key is refused, a stored one is still replaced.
  for (int i = static_cast<int>(keys.size()); i < 300; ++i) ASSERT_EQ(Upload(store, 3, "n" + std::to_string(i), PngLike(16)), "");
  EXPECT_EQ(Upload(store, 3, "one_more", PngLike(16)), "too many images (300)");
  EXPECT_EQ(Upload(store, 3, "n10", PngLike(16, 3)), "");

  // A leftover of a crash is no override; a fresh store loads what the folder holds.
  std::ofstream(dir.path() / "item_images_server" / "ghost.img.tmp", std::ios::binary) << "\x89PNG....";
  ItemImageOverrides again;
  again.SetServerFolder(dir.path() / "item_images_server");
  again.ServerGetManifest(keys, hashes);
  EXPECT_EQ(keys.size(), 300u);
  EXPECT_FALSE(again.ServerFindEntry("ghost"));
  EXPECT_EQ(again.ServerFindEntry("k1")->key, "K1");
  EXPECT_FALSE(fs::exists(dir.path() / "item_images_server" / "k1.img")) << "the older letter case goes at the load";
  EXPECT_EQ(again.ServerFindEntry("n10")->hash, ItemImageOverrides::Hash(PngLike(16, 3)));
  EXPECT_FALSE(again.ServerRemove("missing").removed);
}

// Keeps a folder's entries from being deleted, even for a process running as root.
struct UndeletableFolder {
  explicit UndeletableFolder(fs::path p) : path(std::move(p)) {
    ::chmod(path.c_str(), 0555);
    fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
      flags |= FS_IMMUTABLE_FL;
      immutable = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
  }
  ~UndeletableFolder() {
    if (immutable) {
      int flags = 0;
      ::ioctl(fd, FS_IOC_GETFLAGS, &flags);
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    if (fd >= 0) ::close(fd);
    ::chmod(path.c_str(), 0755);
  }
  fs::path path;
  int fd = -1;
  bool immutable = false;
};

// An admin (default admin) and a player on the real server, each client with the admin's part
// of the game scene (the icon cache and its pictures).
class IconOverrides : public ::testing::Test {
 protected:
  IconOverrides() {
    r.scene = [this](engine::World& cw) {
      AdminModule::InstallClientScene(cw);
      const size_t i = uploaded.size();
      uploaded.emplace_back();
      subs.push_back(ViewEvent<AdminItemImageUploadedShown>::Subscribe(
          cw, [this, i](const AdminItemImageUploadedShown& e) { uploaded[i].push_back(e.key); }));
    };
    admin = r.Add(601, "Amiral");
    player = r.Add(603, "Kaptan");
    // An item whose built-in icon loads on the client.
    engine::World& cw = *r.clients[player]->world;
    engine::World::Scope s(cw);
    for (const auto& def : InstalledTable<ItemDatabase>::Current()->items)
      if (auto pic = render::PixelSprite::LoadPicture(def.icon)) {
        itemId = def.itemId;
        builtIcon = def.icon;
        builtPpu = pic->pixelsPerUnit();
        break;
      }
  }
  ItemImageOverrides& Store(size_t i) { return ItemImageOverrides::For(*r.clients[i]->world); }
  ItemImageOverrides& ServerStore() { return ItemImageOverrides::For(r.pw.world()); }
  std::string IconOn(size_t i) {
    engine::World::Scope s(*r.clients[i]->world);
    return InstalledTable<ItemDatabase>::Current()->GetItem(itemId)->icon;
  }
  void SendPicture(size_t i, const std::string& key, const Bytes& bytes) {
    const size_t n = (bytes.size() + ItemImageOverrides::ChunkBytes - 1) / ItemImageOverrides::ChunkBytes;
    for (size_t c = 0; c < n; ++c) {
      const size_t from = c * ItemImageOverrides::ChunkBytes;
      Bytes piece(bytes.begin() + static_cast<long>(from),
                  bytes.begin() + static_cast<long>(std::min(bytes.size(), from + ItemImageOverrides::ChunkBytes)));
      engine::World::Scope s(*r.clients[i]->world);
      r.Own(i)->CmdAdminItemImageChunk(key, static_cast<int32_t>(c), static_cast<int32_t>(n), std::move(piece));
    }
    r.pw.StepSeconds(1.5, 1.0 / 60);
    // The pictures go to the disk through each world's background writer: on disk from here on.
    EXPECT_TRUE(AtomicFileUtility::For(r.pw.world()).FlushPendingWrites(10000));
    for (const auto& c : r.clients) EXPECT_TRUE(AtomicFileUtility::For(*c->world).FlushPendingWrites(10000));
  }
  fs::path ServerFolder() { return r.pw.dir().path() / "data" / "item_images_server"; }
  AdminRig r{"601\n"};
  std::vector<std::vector<std::string>> uploaded;
  std::vector<ViewSubscription> subs;
  size_t admin = 0, player = 0;
  std::string itemId, builtIcon;
  float builtPpu = 0;
};

TEST_F(IconOverrides, AnUploadReachesEveryClientOnceACachedCopyNeedsNoDownloadAndAResetBringsTheIconBack) {
  ASSERT_FALSE(itemId.empty());
  const Bytes png = NoisePng(292, 11);
  ASSERT_GT(png.size(), 280000u);
  ASSERT_LT(png.size(), 320000u);
  const std::string hash = ItemImageOverrides::Hash(png);
  SendPicture(admin, itemId, png);

  EXPECT_EQ(uploaded[admin], std::vector<std::string>{itemId});
  EXPECT_EQ(ReadFile(ServerFolder() / (itemId + ".img")), png);
  for (size_t i : {admin, player}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Store(i).ClientAppliedHash(itemId), hash);
    EXPECT_EQ(Store(i).ClientDownloadCount(), 1);
    EXPECT_EQ(ReadFile(Store(i).cacheFolder() / (hash + ".img")), png);
    const std::string icon = IconOn(i);
    EXPECT_NE(icon, builtIcon);
    engine::World::Scope s(*r.clients[i]->world);
    auto sprite = render::PixelSprite::LoadPicture(icon);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture()->width(), 292);
    EXPECT_EQ(sprite->pixelsPerUnit(), builtPpu);
  }
  // Another manifest (a second upload elsewhere) downloads nothing again.
  SendPicture(admin, "no_such_definition", PngLike(100));
  EXPECT_EQ(Store(player).ClientDownloadCount(), 2) << "only the new picture";
  EXPECT_EQ(Store(player).ClientAppliedHash("no_such_definition"), std::nullopt) << "nothing of that name here";

  // A client started again over the player's cache applies the picture from it.
  const fs::path nextDir = r.pw.dir().path() / ("client" + std::to_string(r.clients.size()));
  fs::create_directories(nextDir);
  fs::copy(Store(player).cacheFolder(), nextDir / ItemImageOverrides::CacheFolder, fs::copy_options::recursive);
  const size_t again = r.Add(604, "Yeniden");
  r.pw.Sync();
  EXPECT_EQ(Store(again).ClientAppliedHash(itemId), hash);
  EXPECT_EQ(Store(again).ClientDownloadCount(), 0) << "both pictures from the cache";
  EXPECT_NE(IconOn(again), builtIcon);

  r.seen[admin].notices.clear();
  r.Send(admin, [&](AdminSystem& a) { a.CmdAdminItemImageReset(itemId); });
  r.pw.Sync();
  EXPECT_EQ(r.seen[admin].notices, std::vector<std::string>{itemId + ": orijinal görsele dönüldü."});
  for (size_t i : {admin, player, again}) {
    EXPECT_EQ(IconOn(i), builtIcon) << i;
    EXPECT_EQ(Store(i).ClientAppliedHash(itemId), std::nullopt) << i;
  }
  EXPECT_FALSE(fs::exists(ServerFolder() / (itemId + ".img")));
  r.seen[admin].notices.clear();
  r.Send(admin, [&](AdminSystem& a) { a.CmdAdminItemImageReset(itemId); });
  EXPECT_EQ(r.seen[admin].notices, std::vector<std::string>{itemId + ": değiştirilmiş bir görsel yok."});
  size_t uploads = 0;
  for (const auto& e : r.Audit("staff.item_image")) uploads += e.kind == "staff.item_image" ? 1 : 0;
  EXPECT_EQ(uploads, 2u);
  EXPECT_EQ(r.Audit("staff.item_image_reset").size(), 2u);
}

TEST_F(IconOverrides, AResetThatCannotDeleteTheFileKeepsTheOverrideAndSaysSo) {
  SendPicture(admin, itemId, NoisePng(16, 3));
  ASSERT_TRUE(Store(player).ClientAppliedHash(itemId));
  {
    UndeletableFolder locked(ServerFolder());
    r.seen[admin].notices.clear();
    r.Send(admin, [&](AdminSystem& a) { a.CmdAdminItemImageReset(itemId); });
    ASSERT_EQ(r.seen[admin].notices.size(), 1u);
    EXPECT_TRUE(r.seen[admin].notices[0].starts_with(itemId + ": sıfırlanamadı (")) << r.seen[admin].notices[0];
  }
  EXPECT_TRUE(fs::exists(ServerFolder() / (itemId + ".img")));
  EXPECT_TRUE(r.OnServer([&] { return ServerStore().ServerFindEntry(itemId).has_value(); }));
  // The server's next start lists it again.
  r.Restart();
  EXPECT_TRUE(r.OnServer([&] { return ServerStore().ServerFindEntry(itemId).has_value(); }));
}

TEST_F(IconOverrides, DownloadsServeEachListedKeyOnceWaitForTheGateAndSurviveASlowQueue) {
  // Stored on the server without a broadcast: the player's client has none of them yet.
  std::vector<std::string> big;
  r.OnServer([&] {
    EXPECT_EQ(Upload(ServerStore(), 99, "first", PngLike(40000, 1)), "");
    EXPECT_EQ(Upload(ServerStore(), 99, "second", PngLike(40000, 2)), "");
    for (int i = 0; i < 20; ++i) {
      big.push_back("big" + std::to_string(i));
      EXPECT_EQ(Upload(ServerStore(), 99, big.back(), PngLike(524288, static_cast<uint8_t>(i))), "");
    }
    return 0;
  });
  auto request = [&](std::vector<std::string> keys) {
    engine::World::Scope s(*r.clients[player]->world);
    r.Own(player)->CmdRequestItemImages(std::move(keys));
  };
  auto downloads = [&] { return Store(player).ClientDownloadCount(); };

  // 400 keys: the first 300 are looked at, so "first" at 300th place comes and "second" does not.
  std::vector<std::string> keys(299, "unknown");
  keys.push_back("first");
  keys.push_back("second");
  keys.resize(400, "second");
  request(keys);
  r.pw.StepSeconds(1.2, 1.0 / 60);
  EXPECT_EQ(downloads(), 1);

  // One key 300 times is one picture.
  request(std::vector<std::string>(300, "FIRST"));
  r.pw.StepSeconds(1.2, 1.0 / 60);
  EXPECT_EQ(downloads(), 2);

  // A second request inside the gate waits for it instead of being lost.
  request({"second"});
  r.pw.Step(2);
  request({"first"});
  r.pw.Step(10);
  EXPECT_EQ(downloads(), 3);
  r.pw.StepSeconds(1.2, 1.0 / 60);
  EXPECT_EQ(downloads(), 4);

  // 10 MB at once: paced under the queue limit, the player stays and gets every picture.
  r.pw.StepSeconds(1.2, 1.0 / 60);
  request(big);
  r.pw.StepSeconds(3, 1.0 / 60);
  const size_t connections = r.Connections();
  for (int i = 0; i < 600 && downloads() < 24; ++i) r.pw.Step();
  EXPECT_EQ(downloads(), 24);
  EXPECT_EQ(r.Connections(), connections);

  // A manifest whose hash could name a path outside the cache: the key is skipped, not asked for.
  {
    engine::World::Scope s(*r.clients[player]->world);
    r.Own(player)->TargetItemImageManifestBody(nullptr, {"first", itemId}, {"../../x", "../../y"});
  }
  r.pw.StepSeconds(1.2, 1.0 / 60);
  EXPECT_EQ(downloads(), 24);
  EXPECT_FALSE(fs::exists(Store(player).cacheFolder().parent_path().parent_path() / "x.img"));
}

// Many players downloading at once share one budget a server frame, so a manifest change with
// many players online never stalls the frame; every picture still arrives.
TEST_F(IconOverrides, DownloadsOfManyPlayersShareOneBudgetAFrame) {
  const size_t third = r.Add(605, "Lostromo");
  std::vector<std::string> big;
  r.OnServer([&] {
    for (int i = 0; i < 6; ++i) {
      big.push_back("wide" + std::to_string(i));
      EXPECT_EQ(Upload(ServerStore(), 99, big.back(), PngLike(524288, static_cast<uint8_t>(i))), "");
    }
    return 0;
  });
  const std::vector<size_t> players{admin, player, third};
  for (size_t i : players) {
    engine::World::Scope s(*r.clients[i]->world);
    r.Own(i)->CmdRequestItemImages(big);
  }
  auto pending = [&] {
    return r.OnServer([&] {
      size_t n = 0;
      for (size_t i : players) n += r.Staff(i)->PendingImageBytes();
      return n;
    });
  };
  // The frame that takes a request in sends from it too; every frame after is measured.
  for (int frame = 0; frame < 60 && pending() == 0; ++frame) r.pw.Step();
  ASSERT_GT(pending(), 0u);
  size_t most = 0;
  int frames = 0;
  for (; frames < 600 && pending() > 0; ++frames) {
    const size_t before = pending();
    r.pw.Step();
    const size_t after = pending();
    if (after <= before) most = std::max(most, before - after);
  }
  EXPECT_EQ(pending(), 0u);
  EXPECT_GE(frames, 6) << "9 MB at about 1 MB a frame";
  EXPECT_GT(most, ItemImageOverrides::ChunkBytes);
  EXPECT_LE(most, AdminSystem::ImageSendFrameBytes + players.size() * ItemImageOverrides::ChunkBytes);
  for (size_t i : players) EXPECT_EQ(Store(i).ClientDownloadCount(), 6) << i;
}

}  // namespace
}  // namespace tdw
