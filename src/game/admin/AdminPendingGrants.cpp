/*
 * Stores each account's queued grants as lines of text and reads them back. Add loads the
 * account's list, appends one grant and hands the whole list to Save, while LineOf and Parse are
 * the two directions of the format. Reads and writes both go through the atomic file writer. The
 * login routine also uses the text from LineOf to recognise a grant it has already applied, so a
 * change to that format affects more than the file.
 */
#include "game/admin/AdminPendingGrants.h"

#include <charconv>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/AtomicFileUtility.h"
#include "util/Text.h"

namespace tdw::AdminPendingGrants {

namespace {

// The number must fill the whole text: "12x", "" and a value too large for 64 bits are refused.
// With "12x" `out` has already become 12, so callers must not use it after false.
bool ParseWhole(std::string_view text, int64_t& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && p == text.data() + text.size();
}

}  // namespace

std::string Dir() {
  engine::World* w = engine::World::Current();
  return ((w ? w->persistentDataPath() : std::filesystem::path()) / "admin_pending").string();
}

std::string FileFor(int accountId) {
  return (std::filesystem::path(Dir()) / (std::to_string(accountId) + ".txt")).string();
}

// A failure is only logged here, because Save creates the folder again before it writes.
void EnsureDir(engine::World& world) {
  std::error_code ec;
  std::filesystem::create_directories(world.persistentDataPath() / "admin_pending", ec);
  if (ec) engine::Log::Warning("[AdminPendingGrants] klasör oluşturulamadı: {}", ec.message());
}

std::string Clean(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '|' && c != '\n' && c != '\r') out.push_back(c);
  return util::Trim(out);
}

// Fields are joined as they stand. Add has cleaned them beforehand, since a "|" or line feed
// inside one would shift the fields or split the line.
std::string LineOf(const Grant& g) {
  return g.kind + "|" + g.id + "|" + std::to_string(g.amount) + "|" + g.actor + "|" + std::to_string(g.unix);
}

std::vector<Grant> Parse(std::string_view text) {
  std::vector<Grant> out;
  while (!text.empty()) {
    // Without a line feed `end` is npos and substr takes the rest, so an unterminated last line is
    // read too.
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::vector<std::string_view> fields;
    for (;;) {
      const size_t bar = line.find('|');
      fields.push_back(line.substr(0, bar));
      if (bar == std::string_view::npos) break;
      line.remove_prefix(bar + 1);
    }
    Grant g;
    if (fields.size() < 3 || !ParseWhole(fields[2], g.amount) || g.amount <= 0) continue;
    g.kind = std::string(fields[0]);
    g.id = std::string(fields[1]);
    if (fields.size() > 3) g.actor = std::string(fields[3]);
    // An unreadable time does not cost the player the grant. It is reset to 0 because the failed
    // parse may have left leading digits in it.
    if (fields.size() > 4 && !ParseWhole(fields[4], g.unix)) g.unix = 0;
    out.push_back(std::move(g));
  }
  return out;
}

std::vector<Grant> Load(int accountId) {
  // A grant added a moment ago may still be on its way to the disk: it is read as it will land.
  const auto text = AtomicFileUtility::ReadLatest(FileFor(accountId));
  return text ? Parse(*text) : std::vector<Grant>{};
}

void Save(int accountId, const std::vector<Grant>& grants) {
  std::filesystem::create_directories(Dir());
  std::string text;
  for (const Grant& g : grants) text += LineOf(g) + "\n";
  AtomicFileUtility::WriteAtomic(FileFor(accountId), text);
}

bool Add(int accountId, std::string_view kind, std::string_view id, int64_t amount, std::string_view actor) {
  if (accountId < 1 || util::IsNullOrWhiteSpace(kind) || util::IsNullOrWhiteSpace(id) || amount < 1) return false;
  // A kind such as "|" is not blank, yet nothing remains of it after cleaning.
  if (Clean(kind).empty() || Clean(id).empty()) return false;
  engine::World* w = engine::World::Current();
  try {
    std::vector<Grant> grants = Load(accountId);
    grants.push_back({Clean(kind), Clean(id), amount, Clean(actor), w ? w->utc().UnixSeconds() : 0});
    Save(accountId, grants);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("[AdminPendingGrants] eklenemedi: {}", e.what());
    return false;
  }
}

int Count(int accountId) {
  if (accountId < 1) return 0;
  try {
    return static_cast<int>(Load(accountId).size());
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace tdw::AdminPendingGrants
