/*
 * Reads the invite settings from JSON text, checks them and keeps one parsed copy per world. Load
 * asks the world's cache first; on a miss it fetches the text and hands it to Parse, which
 * collects faults in an error list and gives back either complete settings or nothing. The pointer
 * Load returns points into that cache, so it must not be held across a call to Set.
 */
#include "game/invite/InviteDatabase.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "game/common/WebsiteSettings.h"

namespace tdw {
namespace {

using Json = util::Json;
using Record = TableReader::Record;

struct InviteSettingsCache {
  std::optional<InviteDatabase> settings;
};

// A missing object gives an empty reward without an error, so a tier or the welcome gift may leave
// it out. A fault found here is only reported; Parse decides afterwards whether the settings are
// refused.
InviteDatabase::Reward ReadReward(TableReader& reader, const Json* obj, const std::string& label) {
  InviteDatabase::Reward reward;
  if (!obj) return reward;
  Record r(reader, *obj, label);
  r.OnlyMembers({"gold", "pearl", "items", "specialSkinId"});
  reward.gold = r.Long("gold", 0);
  reward.pearl = r.Long("pearl", 0);
  reward.specialSkinId = r.Int("specialSkinId", 0, 0);
  if (const Json* items = obj->is_object() ? util::FindMember(*obj, "items") : nullptr) {
    if (!items->is_array()) {
      reader.Fail(label + ".items", "dizi olmalı");
      return reward;
    }
    for (size_t i = 0; i < items->size(); ++i) {
      Record item(reader, (*items)[i], fmt::format("{}.items[{}]", label, i));
      item.OnlyMembers({"itemId", "amount"});
      reward.items.push_back({item.Text("itemId", true), item.Int("amount", 1, -2147483647)});
    }
  }
  return reward;
}

// Joins with exactly one slash: a base ending in "//" and the path "invite" give base, "/",
// "invite". A url with its own scheme is kept whole, and an empty one gives the base with a
// closing slash.
std::string JoinWebsite(std::string_view website, const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  std::string base(website);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (url.empty()) return base + "/";
  return base + (url.front() == '/' ? "" : "/") + url;
}

}  // namespace

std::optional<InviteDatabase> InviteDatabase::Parse(const std::optional<std::string>& text, std::string_view website,
                                                    TableErrors& errors) {
  // The list may already hold errors from the caller, so only growth beyond this count refuses the
  // settings.
  const size_t before = errors.size();
  TableReader reader(kFile, errors);
  std::optional<Json> root = reader.Root(text);
  if (!root) return std::nullopt;
  InviteDatabase db;
  Record r(reader, *root, "InviteDatabase");
  r.OnlyMembers({"requiredLevel", "codeEntryHours", "shareUrl", "welcomeReward", "tiers", "buttonIcon"});
  db.requiredLevel = r.Int("requiredLevel", db.requiredLevel, 1);
  db.codeEntryHours = r.Int("codeEntryHours", db.codeEntryHours, 0);
  db.shareUrl = JoinWebsite(website, r.Text("shareUrl", false));
  db.buttonIcon = r.Text("buttonIcon", false);
  db.welcomeReward = ReadReward(reader, util::FindMember(*root, "welcomeReward"), "welcomeReward");
  if (const Json* tiers = util::FindMember(*root, "tiers")) {
    if (!tiers->is_array()) {
      reader.Fail("tiers", "dizi olmalı");
    } else {
      for (size_t i = 0; i < tiers->size(); ++i) {
        const std::string label = fmt::format("tiers[{}]", i);
        Record t(reader, (*tiers)[i], label);
        t.OnlyMembers({"friends", "reward"});
        Tier tier;
        tier.friends = t.Int("friends", 1, -2147483647);
        tier.reward = ReadReward(reader, (*tiers)[i].is_object() ? util::FindMember((*tiers)[i], "reward") : nullptr,
                                 label + ".reward");
        db.tiers.push_back(std::move(tier));
      }
    }
  }
  if (errors.size() != before) return std::nullopt;
  return db;
}

const InviteDatabase* InviteDatabase::Load() {
  engine::World* w = engine::World::Current();
  return w ? Load(*w) : nullptr;
}

const InviteDatabase* InviteDatabase::Load(engine::World& world) {
  auto& cache = world.Service<InviteSettingsCache>();
  // An empty cache means not read yet or refused, and both are tried again. Missing text returns
  // without a log entry here; faulty text logs its faults on each attempt.
  if (!cache.settings) {
    const std::optional<std::string> text = engine::Resources::LoadText(world, kFile);
    if (!text) return nullptr;
    TableErrors errors;
    cache.settings = Parse(text, WebsiteBaseUrl(world), errors);
    for (const std::string& e : errors) engine::Log::Error("[InviteDatabase] {}", e);
  }
  return cache.settings ? &*cache.settings : nullptr;
}

void InviteDatabase::Set(engine::World& world, std::optional<InviteDatabase> settings) {
  world.Service<InviteSettingsCache>().settings = std::move(settings);
}

}  // namespace tdw
