#include "game/panels/bot/FxProbeBot.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatFxReceived.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/common/GameMessages.h"
#include "game/common/PerfCompat.h"
#include "net/NetworkDiagnostics.h"

namespace tdw {

void FxProbeBot::InitBot(const std::filesystem::path& folder, int bot) {
  if (initialised_) return;
  initialised_ = true;
  t0_ = world().time().unscaledTime;
  nextWrite_ = 0;
  w_ = ReportWriter(folder / FileName(bot), ReportWriter::Mode::Replace);
  w_.Line(Header);
  auto counts = counts_;
  popupShown_ = ViewEvent<PopupShown>::Subscribe(world(), [counts](const PopupShown&) { ++counts->popups; });

  // The combat visual messages, counted where the spawner's handler receives them: the client
  // registers that handler again at every connection, so a handler of the probe's own in its
  // place would stop counting at the first reconnect.
  fxReceived_ = ViewEvent<CombatFxReceived>::Subscribe(world(), [counts](const CombatFxReceived&) { ++counts->fxMsgs; });

  // Client calls of the two combat components, counted under their names before they run.
  callToken_ = net::ClientCallObservers::For(world()).Subscribe([counts](std::string_view component, std::string_view call) {
    if (component != PlayerCombatOnline::kNetClassName && component != "CombatVisualSpawner") return;
    for (auto& [name, n] : counts->rpcCount)
      if (name == call) {
        ++n;
        return;
      }
    counts->rpcCount.emplace_back(std::string(call), 1);
  });
}

void FxProbeBot::ScanProjectiles() {
  for (const auto& handle : ProjectileVisual::All()) {
    ProjectileVisual* visual = handle.Get();
    if (!visual) continue;
    const bool active = visual->gameObject().activeInHierarchy();
    auto [it, added] = projActive_.try_emplace(handle.Id());
    if (added) it->second.visual = handle;
    if (active && !it->second.active) ++counts_->projectileSpawnsSeen;
    it->second.active = active;
  }
  // Only the destroyed ones go: a visual still in use keeps its state and is never counted
  // again for the same use.
  if (projActive_.size() > ProjectileMapLimit)
    std::erase_if(projActive_, [](const auto& e) { return !e.second.visual.Alive(); });
}

std::string FxProbeBot::RpcCell(const Counts& c) {
  std::string cell;
  for (const auto& [name, n] : c.rpcCount) {
    if (!cell.empty()) cell += ' ';
    fmt::format_to(std::back_inserter(cell), "{}={}", name, n);
  }
  return cell;
}

void FxProbeBot::Update() {
  if (!initialised_) return;
  ScanProjectiles();
  const double now = world().time().unscaledTime;
  if (now < nextWrite_) return;
  nextWrite_ = now + WriteEverySeconds;
  const Counts& c = *counts_;
  w_.Line(fmt::format("{:.0f},{},{},{},{},{}", now - t0_, PerfCompat::Legacy(world()) ? 1 : 0, c.fxMsgs,
                      c.projectileSpawnsSeen, c.popups, RpcCell(c)));
}

void FxProbeBot::OnDestroy() {
  if (auto* observers = world().FindService<net::ClientCallObservers>(); observers && callToken_)
    observers->Unsubscribe(callToken_);
  callToken_ = 0;
  w_ = ReportWriter();
}

}  // namespace tdw
