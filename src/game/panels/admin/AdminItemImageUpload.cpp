/*
 * Sends the pictures in the admin's source folder to the server as item icons, as a routine spread
 * over frames. It lists and sorts the image files, checks each one's name, content and matching
 * items, then sends it in chunks through AdminSystem. Files that fail a check are collected with a
 * reason rather than ending the run. The log and a closing notice sum up what was sent and
 * skipped, while the world's upload counters hold the expected number and names.
 */
#include "game/panels/admin/AdminItemImageUpload.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/admin/ItemImageOverrides.h"
#include "game/panels/admin/AdminPanelUI.h"
#include "util/CompositeFormat.h"
#include "util/Text.h"

namespace tdw {

namespace fs = std::filesystem;

namespace {

// An unreadable file gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(sep) : "") + parts[i];
  return out;
}

}  // namespace

engine::Routine UploadItemImagesRoutine(engine::World& world, AdminSystem* adminPtr) {
  // The routine outlives the frame it started in, so the system is held by handle and fetched
  // again for each file instead of keeping the raw pointer.
  engine::Handle<AdminSystem> admin(adminPtr);
  const fs::path folder = ItemImageOverrides::AdminSourceFolder(world);
  std::vector<fs::path> files;
  try {
    // Creates the folder on first use, so the admin gets the "no pictures" notice with the path to
    // fill. Errors from creating or listing it end the run with a notice.
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      // Lower-casing lets "A.PNG" through as well.
      const std::string ext = util::ToLowerInvariant(entry.path().extension().string());
      if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") files.push_back(entry.path());
    }
  } catch (const std::exception& e) {
    AdminPanelUI::Toast(world, folder.string() + ": " + e.what());
    co_return;
  }
  if (files.empty()) {
    AdminPanelUI::Toast(world, util::Format(AdminPanelUI::Lz("ADMIN_ITEMIMG_EMPTY", "Klasörde PNG/JPG yok: {0}"), folder.string()));
    co_return;
  }
  // Listing order differs between systems: by name, so every admin sees the same order.
  std::sort(files.begin(), files.end());
  // The counters belong to the world and still hold the previous run's figures, so they are reset
  // before the first chunk is sent.
  auto& counters = AdminPanelUI::Uploads(world);
  counters.itemUploadExpected = 0;
  counters.itemUploadDone = 0;
  counters.itemUploadNames.clear();
  std::vector<std::string> skipped;
  for (const fs::path& file : files) {
    const std::string fileName = file.filename().string();
    // The file name without its extension is the item key, and it may be refused.
    const auto key = ItemImageOverrides::CleanKey(file.stem().string());
    const std::vector<uint8_t> bytes = ReadBytes(file);
    if (!key || !ItemImageOverrides::LooksLikeImage(bytes)) {
      skipped.push_back(fileName + " (PNG/JPG ≤512KB)");
      continue;
    }
    // A key that matches no item is not sent; the matches also go into the log, showing what each
    // picture applies to.
    const std::vector<std::string> matches = ItemImageOverrides::Describe(world, *key);
    if (matches.empty()) {
      skipped.push_back(fileName + " (?)");
      continue;
    }
    AdminSystem* a = admin.Get();
    // If the system has gone between frames the run stops here, without summary or notice.
    if (!a) co_return;
    ++counters.itemUploadExpected;
    counters.itemUploadNames.push_back(*key + " → " + Join(matches, ", "));
    const size_t chunk = ItemImageOverrides::ChunkBytes;
    // Rounds up so the remainder gets its own chunk: with chunks of 1000 bytes, 2500 bytes make 3,
    // the last holding 500. Each chunk carries its index and the total.
    const auto total = static_cast<int32_t>((bytes.size() + chunk - 1) / chunk);
    for (int32_t i = 0; i < total; ++i) {
      const size_t from = static_cast<size_t>(i) * chunk;
      const size_t to = std::min(bytes.size(), from + chunk);
      a->CmdAdminItemImageChunk(*key, i, total, std::vector<uint8_t>(bytes.begin() + from, bytes.begin() + to));
    }
    // All chunks of one file leave in the same frame, then the next file waits a frame. Skipped
    // files take the continue above and cost no wait.
    co_await engine::NextFrame();
  }
  std::string summary = "[ItemImages] upload: " + Join(counters.itemUploadNames, " | ");
  if (!skipped.empty()) summary += " | skipped: " + Join(skipped, ", ");
  engine::Log::Info("{}", summary);
  // The number counts files handed over for sending, not ones the server has confirmed.
  std::string notice = util::Format(AdminPanelUI::Lz("ADMIN_ITEMIMG_SENDING", "{0} görsel gönderiliyor..."), counters.itemUploadExpected);
  if (!skipped.empty())
    notice += " " + util::Format(AdminPanelUI::Lz("ADMIN_ITEMIMG_SKIPPED", "Eşleşmeyen/geçersiz: {0}"), Join(skipped, ", "));
  AdminPanelUI::Toast(world, notice);
}

}  // namespace tdw
