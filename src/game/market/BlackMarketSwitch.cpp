/*
 * Keeps the state of both markets in synchronised lists, backed by small text files. OnStartServer
 * reads the open state, the black prices and list, then the VIP data; each load catches its own
 * errors, so one unreadable file does not stop the others. A staff setter changes the list in
 * memory, saves the whole list, and puts the old state back when the save fails. Lookups go
 * through indexes that are rebuilt when a list's revision has moved. On clients, the list
 * callbacks and value hooks do nothing but raise view events.
 */
#include "game/market/BlackMarketSwitch.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "game/common/AtomicFileUtility.h"
#include "game/common/ServerGuard.h"
#include "game/common/ViewEvent.h"
#include "game/market/BlackMarketDatabase.h"
#include "game/market/VipMarketDatabase.h"
#include "net/NetworkIdentity.h"
#include "net/NetworkServer.h"
#include "util/Text.h"

namespace tdw {
namespace {

namespace fs = std::filesystem;

// A file's lines, trimmed, without empty ones; none when neither the file nor its copy exists.
// Throws when the file exists but cannot be read.
std::optional<std::vector<std::string>> ReadLines(const std::string& path) {
  const auto readPath = AtomicFileUtility::ResolveReadPath(path);
  if (!readPath) return std::nullopt;
  const auto text = engine::ReadFileText(*readPath);
  if (!text) throw std::runtime_error(*readPath + " açılamadı");
  std::vector<std::string> lines;
  for (const auto& raw : util::Split(*text, '\n')) {
    std::string line = util::Trim(raw);
    // Skipping empty lines also drops any empty piece after the final newline that Joined writes.
    if (!line.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

// Ends every line with a newline, the last one too. An empty list gives an empty text, so saving
// it leaves an existing but empty file, which LoadList tells apart from a missing one.
std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

// Throws on any disk error.
void Write(const std::string& path, std::string_view text) {
  // The market folder may not exist before the first save; when it does, this call changes
  // nothing.
  fs::create_directories(fs::path(path).parent_path());
  AtomicFileUtility::WriteAtomic(path, text);
}

bool Has(const net::SyncList<std::string>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

int IndexOf(const net::SyncList<std::string>& list, std::string_view id) {
  auto it = std::find(list.begin(), list.end(), id);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Keeps the first occurrence of each id and the order of the input: a, b, a becomes a, b. IndexOf
// and the removals rely on an id standing in a list at most once.
void Fill(net::SyncList<std::string>& list, const std::vector<std::string>& ids) {
  for (const auto& id : ids)
    if (!Has(list, id)) list.Add(id);
}

}  // namespace

BlackMarketSwitch* BlackMarketSwitch::EnsureSceneObject(engine::World& world) {
  engine::World::Scope scope(world);
  if (auto* existing = world.FindObjectOfType<BlackMarketSwitch>(true)) return existing;
  auto* g = world.CreateObject(kObjectName);
  // The scene id is set before the object can be spawned. Spawn comes last, when both the identity
  // and the switch component are in place.
  g->AddComponent<net::NetworkIdentity>()->EnsureSceneId();
  auto* c = g->AddComponent<BlackMarketSwitch>();
  if (auto& server = net::NetworkServer::For(world); server.active()) server.Spawn(g);
  return c;
}

void BlackMarketSwitch::Awake() {
  // The first switch to wake keeps the singleton; a later one does not replace it.
  if (!world().GetSingleton<BlackMarketSwitch>()) world().SetSingleton<BlackMarketSwitch>(this);
}
void BlackMarketSwitch::OnDestroy() { world().ClearSingleton<BlackMarketSwitch>(this); }

// Without a switch in the world the black market counts as closed.
bool BlackMarketSwitch::IsOpen() {
  const auto* s = Instance();
  return s && s->open.Value();
}

std::string BlackMarketSwitch::FolderFile(const char* folder, const char* file) const {
  return (world().persistentDataPath() / folder / file).string();
}

// ---- loads ----

void BlackMarketSwitch::OnStartServer() {
  try {
    if (const auto readPath = AtomicFileUtility::ResolveReadPath(FolderFile(BlackFolder, "state.txt"))) {
      const auto text = engine::ReadFileText(*readPath);
      if (!text) throw std::runtime_error(*readPath + " açılamadı");
      // Only the text "1" opens the market; anything else closes it. A missing file leaves the
      // value as it was, which is closed by default.
      open = util::Trim(*text) == "1";
    }
  } catch (const std::exception& e) {
    engine::Log::Warning("[BlackMarket] durum okunamadı: {}", e.what());
  }
  // These loads stand outside the try block, so they run even when the state file could not be
  // read. ServerLoadVip loads the VIP prices itself, which is why they have no call here.
  ServerLoadPrices();
  ServerLoadItems();
  ServerLoadVip();
}

static void LoadOverrides(net::SyncList<std::string>& list, const std::string& path, const char* failure) {
  // Clearing first makes a repeated load replace the list instead of adding to it. After a failed
  // read the list stays empty, because ReadLines throws before any line is added.
  list.Clear();
  try {
    // A line needs at least four fields separated by '|': "x|0|500|1" is kept, "x|0|500" is
    // skipped. The values themselves are parsed only on lookup.
    if (const auto lines = ReadLines(path))
      for (const auto& line : *lines)
        if (util::Split(line, '|').size() > 3) list.Add(line);
  } catch (const std::exception& e) {
    engine::Log::Warning("{}{}", failure, e.what());
  }
}

void BlackMarketSwitch::ServerLoadPrices() {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerLoadPrices")) return;
  LoadOverrides(priceOverrides, FolderFile(BlackFolder, "prices.txt"), "[BlackMarket] fiyatlar okunamadı: ");
}

void BlackMarketSwitch::ServerLoadVipPrices() {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerLoadVipPrices")) return;
  LoadOverrides(vipPriceOverrides, FolderFile(VipFolder, "prices.txt"), "[VipMarket] fiyatlar okunamadı: ");
}

// Reads a list file into `list`; true when it came from the file.
static bool LoadList(net::SyncList<std::string>& list, const std::string& path, const char* failure) {
  list.Clear();
  try {
    const auto lines = ReadLines(path);
    // False for a missing file makes the callers fall back to the defaults. An existing empty file
    // returns true, so a market that staff have emptied stays empty after a restart.
    if (!lines) return false;
    Fill(list, *lines);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("{}{}", failure, e.what());
    list.Clear();
    return false;
  }
}

void BlackMarketSwitch::ServerLoadItems() {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerLoadItems")) return;
  const bool fromFile = LoadList(itemIds, FolderFile(BlackFolder, "items.txt"), "[BlackMarket] ürün listesi okunamadı: ");
  if (!fromFile) {
    // The defaults are filled in memory only. items.txt is not written here, so a file that exists
    // but could not be read is left as it is by this load.
    std::vector<std::string> defaults;
    for (const auto& d : BlackMarketDatabase::DefaultItems()) defaults.push_back(d.itemId);
    Fill(itemIds, defaults);
  }
  try {
    const std::string seededPath = FolderFile(BlackFolder, "seeded.txt");
    // seeded.txt remembers which extra ids were already offered to this list. With seeded a,
    // extras a and b and a list holding c, a is skipped although it is not listed, and b is
    // appended to both: the list becomes c, b. This keeps an extra that staff removed from coming
    // back at every start.
    std::vector<std::string> seeded = ReadLines(seededPath).value_or(std::vector<std::string>{});
    std::set<std::string> known(seeded.begin(), seeded.end());
    bool seededGained = false, listGained = false;
    for (const auto& id : BlackMarketDatabase::ExtraItemIds()) {
      if (!known.insert(id).second) continue;
      seeded.push_back(id);
      seededGained = true;
      if (!Has(itemIds, id)) {
        itemIds.Add(id);
        listGained = true;
      }
    }
    // The seeded ids are written before the list. If this write throws, items.txt is not rewritten
    // either, and the next load meets the same ids as new again.
    if (seededGained) Write(seededPath, Joined(seeded));
    // Without a list file there is nothing to bring up to date: the next load builds the same list
    // from the defaults again.
    if (fromFile && listGained) ServerSaveItems();
  } catch (const std::exception& e) {
    engine::Log::Warning("[BlackMarket] yeni ürünler eklenemedi: {}", e.what());
  }
  // Set last, so the list is complete before ActiveItems switches to it from the defaults. It is
  // also set when seeding failed, since the list loaded above is still usable.
  listReady = true;
}

void BlackMarketSwitch::ServerLoadVip() {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerLoadVip")) return;
  ServerLoadVipPrices();
  const bool fromFile = LoadList(vipItemIds, FolderFile(VipFolder, "items.txt"), "[VipMarket] ürün listesi okunamadı: ");
  try {
    const std::string seededPath = FolderFile(VipFolder, "seeded.txt");
    std::vector<std::string> seeded = ReadLines(seededPath).value_or(std::vector<std::string>{});
    bool seededChanged = false, listChanged = false;
    const auto defaults = VipMarketDatabase::DefaultItems();
    // A missing database or an empty default list would make every seeded id look retired and take
    // it off sale, so the clean-up runs only when there are defaults to compare with.
    if (VipMarketDatabase::Instance() && !defaults.empty()) {
      std::set<std::string> current;
      for (const auto& d : defaults) current.insert(d.itemId);
      // Takes out ids that were seeded from the defaults and are no longer among them. With seeded
      // a, b, defaults b, c and a list of a, b, d, this removes a from both; the loop below then
      // adds c, giving the list b, d, c. The id d was never seeded, so it is left alone.
      for (auto it = seeded.begin(); it != seeded.end();) {
        if (current.contains(*it)) {
          ++it;
          continue;
        }
        if (const int i = IndexOf(vipItemIds, *it); i >= 0) {
          vipItemIds.RemoveAt(static_cast<size_t>(i));
          listChanged = true;
          engine::Log::Info("[VipMarket] sahneden kaldırıldığı için satıştan çıktı: {}", *it);
        }
        // Forgetting the id matters: if it returns to the defaults later, it counts as new and is
        // listed again. erase returns the next position, so the iterator must not be advanced
        // here.
        it = seeded.erase(it);
        seededChanged = true;
      }
    }
    std::set<std::string> known(seeded.begin(), seeded.end());
    for (const auto& d : defaults) {
      if (d.itemId.empty()) continue;
      const bool added = known.insert(d.itemId).second;
      if (added) {
        seeded.push_back(d.itemId);
        seededChanged = true;
      }
      // With a list file, only defaults seen for the first time are added, so those staff removed
      // stay out. Without one, every default is listed, even when seeded.txt already names it.
      if ((added || !fromFile) && !Has(vipItemIds, d.itemId)) {
        vipItemIds.Add(d.itemId);
        listChanged = true;
      }
    }
    if (seededChanged) Write(seededPath, Joined(seeded));
    if (listChanged && fromFile) ServerSaveVipItems();
  } catch (const std::exception& e) {
    engine::Log::Warning("[VipMarket] varsayılan ürünler eklenemedi: {}", e.what());
  }
  vipListReady = true;
}

// ---- saves ----

static bool SaveLines(const std::string& path, const std::vector<std::string>& lines, const char* failure) {
  try {
    // Each save rewrites the whole file from the list, so the file order is the list order, which
    // decides the first override line of an id.
    Write(path, Joined(lines));
    return true;
  } catch (const std::exception& e) {
    engine::Log::Warning("{}{}", failure, e.what());
    return false;
  }
}

bool BlackMarketSwitch::ServerSaveItems() {
  return SaveLines(FolderFile(BlackFolder, "items.txt"), itemIds.items(), "[BlackMarket] ürün listesi yazılamadı: ");
}
bool BlackMarketSwitch::ServerSavePrices() {
  return SaveLines(FolderFile(BlackFolder, "prices.txt"), priceOverrides.items(), "[BlackMarket] fiyatlar yazılamadı: ");
}
bool BlackMarketSwitch::ServerSaveVipItems() {
  return SaveLines(FolderFile(VipFolder, "items.txt"), vipItemIds.items(), "[VipMarket] ürün listesi yazılamadı: ");
}
bool BlackMarketSwitch::ServerSaveVipPrices() {
  return SaveLines(FolderFile(VipFolder, "prices.txt"), vipPriceOverrides.items(), "[VipMarket] fiyatlar yazılamadı: ");
}

// ---- setters ----

bool BlackMarketSwitch::ServerSetOpen(bool on) {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerSetOpen")) return false;
  // The old value is kept because the new one is set before the write and must be restored if the
  // write throws.
  const bool before = open;
  open = on;
  try {
    Write(FolderFile(BlackFolder, "state.txt"), on ? "1" : "0");
  } catch (const std::exception& e) {
    engine::Log::Warning("[BlackMarket] durum yazılamadı: {}", e.what());
    open = before;
    return false;
  }
  engine::Log::Info("[BlackMarket] {}", on ? "AÇILDI" : "KAPATILDI");
  return true;
}

bool BlackMarketSwitch::SetListed(SyncList<std::string>& list, SyncVar<bool>& ready, bool vip, const std::string& itemId,
                                  bool inMarket) {
  if (itemId.empty()) return false;
  if (!(vip ? VipMarketDatabase::FindInPool(itemId) : BlackMarketDatabase::FindInPool(itemId))) return false;
  const int at = IndexOf(list, itemId);
  // The id is already in the wanted state: listed when adding, or absent when removing. Nothing is
  // written then.
  if ((at >= 0) == inMarket) return false;
  // A staff change makes the list ready, so the flag has to be rolled back together with the list.
  const bool wasReady = ready;
  if (inMarket)
    list.Add(itemId);
  else
    list.RemoveAt(static_cast<size_t>(at));
  ready = true;
  if (!(vip ? ServerSaveVipItems() : ServerSaveItems())) {
    // Add appends, so a failed addition is undone by removing the last entry. A failed removal
    // puts the id back at its old position, which keeps the order of the offers.
    if (inMarket)
      list.RemoveAt(list.size() - 1);
    else
      list.Insert(static_cast<size_t>(at), itemId);
    ready = wasReady;
    return false;
  }
  engine::Log::Info("{}{}{}", vip ? "[VipMarket] ürün " : "[BlackMarket] ürün ", inMarket ? "eklendi: " : "çıkarıldı: ",
                    itemId);
  return true;
}

bool BlackMarketSwitch::ServerSetItem(const std::string& itemId, bool inMarket) {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerSetItem")) return false;
  return SetListed(itemIds, listReady, false, itemId, inMarket);
}

bool BlackMarketSwitch::ServerSetVipItem(const std::string& itemId, bool inMarket) {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerSetVipItem")) return false;
  return SetListed(vipItemIds, vipListReady, true, itemId, inMarket);
}

bool BlackMarketSwitch::SetOverride(SyncList<std::string>& list, bool vip, const std::string& itemId, int32_t currency,
                                    int64_t price, int32_t amount) {
  // The id is the first field of a line separated by '|', so an id holding that character could
  // not be found again under its own name. Price and amount must both be at least 1.
  if (itemId.empty() || itemId.find('|') != std::string::npos || price < 1 || amount < 1) return false;
  if (!(vip ? VipMarketDatabase::FindInPool(itemId) : BlackMarketDatabase::FindInPool(itemId))) return false;
  std::string entry = FormatMarketPriceOverride(itemId, currency, price, amount);
  const int at = FindMarketPriceOverrideLine(list.items(), itemId);
  std::string before;
  if (at < 0) {
    list.Add(entry);
  } else {
    // An identical line returns false without touching the disk. Otherwise the line is replaced in
    // place, so an id keeps its position and gains no second line.
    if (list[static_cast<size_t>(at)] == entry) return false;
    before = list[static_cast<size_t>(at)];
    list.Set(static_cast<size_t>(at), entry);
  }
  if (!(vip ? ServerSaveVipPrices() : ServerSavePrices())) {
    // The index taken before the change tells which undo applies: -1 means a line was appended,
    // anything else means an old line was overwritten.
    if (at < 0)
      list.RemoveAt(list.size() - 1);
    else
      list.Set(static_cast<size_t>(at), before);
    return false;
  }
  return true;
}

bool BlackMarketSwitch::ServerSetPrice(const std::string& itemId, int32_t currency, int64_t price, int32_t amount) {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerSetPrice")) return false;
  return SetOverride(priceOverrides, false, itemId, currency, price, amount);
}

bool BlackMarketSwitch::ServerSetVipPrice(const std::string& itemId, int32_t currency, int64_t price, int32_t amount) {
  if (!RequireServer(*this, "BlackMarketSwitch", "ServerSetVipPrice")) return false;
  return SetOverride(vipPriceOverrides, true, itemId, currency, price, amount);
}

// ---- queries ----

int BlackMarketSwitch::FirstEntryIndex::Find(const SyncList<std::string>& list, std::string_view id, bool lines) {
  // An id holding the separator matches lines no key can name: those are walked.
  if (lines && (id.empty() || id.find('|') != std::string_view::npos))
    return FindMarketPriceOverrideLine(list.items(), id);
  // The index starts at revision UINT64_MAX, so the first lookup builds it; later lookups reuse it
  // until the list's revision differs. The rebuild walks the list once, after which a lookup costs
  // one hash search.
  if (revision != list.revision()) {
    first.clear();
    for (size_t i = 0; i < list.size(); ++i) {
      const std::string_view e = list[i];
      const size_t bar = lines ? e.find('|') : std::string_view::npos;
      if (lines && bar == std::string_view::npos) continue;
      // emplace does not overwrite an existing key, so the first entry wins: the lines "x|0|5|1",
      // "y|0|7|1", "x|0|9|1" give x position 0 and y position 1.
      first.emplace(std::string(lines ? e.substr(0, bar) : e), i);
    }
    revision = list.revision();
  }
  const auto it = first.find(id);
  return it == first.end() ? -1 : static_cast<int>(it->second);
}

// The query is const, yet it may rebuild the mutable index when the list has changed since the
// last call.
bool BlackMarketSwitch::Contains(std::string_view itemId) const { return itemIndex_.Find(itemIds, itemId, false) >= 0; }
bool BlackMarketSwitch::VipContains(std::string_view itemId) const {
  return vipItemIndex_.Find(vipItemIds, itemId, false) >= 0;
}

std::optional<MarketPriceOverride> BlackMarketSwitch::TryGetPrice(std::string_view itemId) const {
  const int line = priceIndex_.Find(priceOverrides, itemId, true);
  if (line < 0) return std::nullopt;
  // Only the first line of the id counts; when it does not parse, later lines of the same id are
  // not tried.
  return ParseMarketPriceOverride(priceOverrides[static_cast<size_t>(line)]);
}

std::optional<MarketPriceOverride> BlackMarketSwitch::TryGetVipPrice(std::string_view itemId) const {
  // The VIP form starts at coins; a found override always carries its own currency.
  const int line = vipPriceIndex_.Find(vipPriceOverrides, itemId, true);
  if (line < 0) return std::nullopt;
  return ParseMarketPriceOverride(vipPriceOverrides[static_cast<size_t>(line)]);
}

// ---- client ----

void BlackMarketSwitch::OnStartClient() {
  itemIds.SetCallback([](net::SyncListOp, size_t, const std::string&, const std::string&) { ApplyItems(); });
  priceOverrides.SetCallback([](net::SyncListOp, size_t, const std::string&, const std::string&) { ApplyItems(); });
  vipItemIds.SetCallback([](net::SyncListOp, size_t, const std::string&, const std::string&) { ApplyVip(); });
  vipPriceOverrides.SetCallback([](net::SyncListOp, size_t, const std::string&, const std::string&) { ApplyVip(); });
  // The callbacks report later changes only, so each event is raised once here for the state the
  // client already holds.
  Apply(open);
  ApplyItems();
  ApplyVip();
}

void BlackMarketSwitch::OnStopClient() {
  itemIds.SetCallback(nullptr);
  priceOverrides.SetCallback(nullptr);
  vipItemIds.SetCallback(nullptr);
  vipPriceOverrides.SetCallback(nullptr);
}

void BlackMarketSwitch::OnOpenChanged(const bool&, const bool& now) {
  if (isClient()) Apply(now);
}
// Readiness changes the offer even when no entry does, because ActiveItems then moves from the
// defaults to the list. It therefore raises the same event as a list change.
void BlackMarketSwitch::OnListReadyChanged(const bool&, const bool&) {
  if (isClient()) ApplyItems();
}
void BlackMarketSwitch::OnVipListReadyChanged(const bool&, const bool&) {
  if (isClient()) ApplyVip();
}

// Being static, this has no object to take a world from and uses the current one; without a
// current world nothing is raised.
void BlackMarketSwitch::Apply(bool on) {
  if (auto* w = engine::World::Current()) ViewEvent<BlackMarketOpenShown>::Raise(*w, {on});
}
void BlackMarketSwitch::ApplyItems() {
  if (auto* w = engine::World::Current()) ViewEvent<BlackMarketItemsShown>::Raise(*w, {});
}
void BlackMarketSwitch::ApplyVip() {
  if (auto* w = engine::World::Current()) ViewEvent<VipMarketItemsShown>::Raise(*w, {});
}

}  // namespace tdw
