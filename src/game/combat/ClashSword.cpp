#include "game/combat/ClashSword.h"

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/World.h"
#include "game/common/ShortNotice.h"
#include "game/data/LocalizationManager.h"
#include "game/maps/MapRulesOnline.h"
#include "net/NetworkClient.h"

namespace tdw {

namespace {
struct ClientSwords {
  ClashSwordStateMsg state;
};

template <typename T>
size_t SizeOf(const std::optional<std::vector<T>>& a) {
  return a ? a->size() : 0;
}
}  // namespace

void ClashSword::RegisterServer() {}
void ClashSword::ServerTick() {}

void ClashSword::RegisterClient() {
  auto* w = engine::World::Current();
  if (!w) return;
  w->Service<ClientSwords>().state = {};
  auto& client = net::NetworkClient::For(*w);
  client.UnregisterHandler<ClashSwordStateMsg>();
  client.RegisterHandler<ClashSwordStateMsg>(&ClashSword::OnState, true);
  client.UnregisterHandler<ClashSwordNoticeMsg>();
  client.RegisterHandler<ClashSwordNoticeMsg>(&ClashSword::OnNotice, true);
}

const ClashSwordStateMsg& ClashSword::ClientState() {
  static const ClashSwordStateMsg kNone{};
  auto* w = engine::World::Current();
  return w ? w->Service<ClientSwords>().state : kNone;
}

bool ClashSword::IsValidState(const ClashSwordStateMsg& m) {
  const size_t n = SizeOf(m.maps);
  return n <= MaxSwords && SizeOf(m.holderNetIds) == n && SizeOf(m.holderNames) == n && SizeOf(m.layers) == n &&
         SizeOf(m.positions) == n;
}

void ClashSword::OnState(const ClashSwordStateMsg& m) {
  auto* w = engine::World::Current();
  if (!w) return;
  if (!IsValidState(m)) {
    engine::Log::Warning("[ClashSword] geçersiz kılıç durumu alındı, yok sayıldı.");
    return;
  }
  w->Service<ClientSwords>().state = m;
}

std::string ClashSword::NoticeText(const ClashSwordNoticeMsg& m) {
  const std::string name = m.name.value_or("");
  const std::string mapText = m.map < 1 ? std::string() : MapRulesOnline::DisplayCode(m.map, m.layer);
  auto L = [](const char* key, const char* fallback) { return LocalizationManager::Text(key, fallback); };
  switch (m.kind) {
    case NoticeDropped: {
      std::string text = fmt::format(fmt::runtime(L("CLASH_SWORD_DROPPED", "{0} kılıcı düşürdü!")), name);
      if (!mapText.empty())
        text += " " + fmt::format(fmt::runtime(L("CLASH_SWORD_DROPPED_MAP", "Kılıç {0} haritasına düştü.")), mapText);
      return text;
    }
    case NoticePicked:
      return fmt::format(fmt::runtime(L("CLASH_SWORD_PICKED", "{0} Clash Kılıcı'nı aldı!")), name);
    case NoticeSpawned:
      return fmt::format(fmt::runtime(L("CLASH_SWORD_SPAWNED", "Clash Kılıcı {0} haritasında belirdi!")), mapText);
    default:
      return {};
  }
}

void ClashSword::OnNotice(const ClashSwordNoticeMsg& m) {
  auto* w = engine::World::Current();
  if (!w) return;
  try {
    const std::string text = NoticeText(m);
    if (!text.empty()) ViewEvent<ShortNotice>::Raise(*w, {text});
  } catch (const std::exception& e) {
    engine::Log::Warning("[ClashSword] duyuru gösterilemedi: {}", e.what());
  }
}

}  // namespace tdw
