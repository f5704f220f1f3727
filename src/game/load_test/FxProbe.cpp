/*
 * Adds up the server's outgoing messages by type and writes the running totals at a fixed beat.
 * InitServer opens the report and subscribes OnOut to the world's outgoing tap; Update writes the
 * rows and does nothing before that. The subscribed callback holds this object, so OnDestroy has
 * to end it.
 */
#include "game/load_test/FxProbe.h"

#include <fmt/format.h>

#include "engine/World.h"
#include "game/common/GameMessages.h"
#include "game/common/PerfCompat.h"
#include "net/NetworkDiagnostics.h"

namespace tdw {

void FxProbe::InitServer(const std::filesystem::path& folder) {
  if (server_) return;
  server_ = true;
  t0_ = world().time().unscaledTime;
  nextWrite_ = 0;
  w_ = ReportWriter(folder / FileName, ReportWriter::Mode::Replace);
  w_.Line(Header);
  auto& tap = net::OutgoingDiagnostics::For(world());
  // The game's own messages by name (the layer knows its own).
  tap.NoteName<AnnouncementMsg>();
  tap.NoteName<ClashSwordStateMsg>();
  tap.NoteName<ClashSwordNoticeMsg>();
  tap.NoteName<CombatFxMessage>();
  tap.NoteName<WarBoardKillMsg>();
  tap.NoteName<GroupRequestMsg>();
  tap.NoteName<GroupStateMsg>();
  tap.NoteName<GroupInviteMsg>();
  tap.NoteName<GroupNoticeMsg>();
  tap.NoteName<GroupPositionsMsg>();
  token_ = tap.Subscribe([this](const net::OutgoingMessage& m) { OnOut(m); });
}

void FxProbe::OnOut(const net::OutgoingMessage& m) {
  auto it = totals_.find(m.name);
  // A name enters order_ together with its total, so WriteRows can look up each listed name
  // without a test.
  if (it == totals_.end()) {
    it = totals_.emplace(std::string(m.name), Total{}).first;
    order_.emplace_back(m.name);
  }
  it->second.count += m.recipients;
  // A 40-byte message to 3 recipients adds 3 and 120; the product is formed in 64 bits.
  it->second.bytes += static_cast<int64_t>(m.bytes) * m.recipients;
}

FxProbe::Total FxProbe::TotalOf(std::string_view name) const {
  auto it = totals_.find(name);
  return it == totals_.end() ? Total{} : it->second;
}

void FxProbe::Update() {
  if (!server_) return;
  const double now = world().time().unscaledTime;
  if (now < nextWrite_) return;
  nextWrite_ = now + WriteEverySeconds;
  WriteRows(now);
}

void FxProbe::WriteRows(double now) {
  const int legacy = PerfCompat::Legacy(world()) ? 1 : 0;
  for (const auto& name : order_) {
    const Total& t = totals_.find(name)->second;
    w_.Line(fmt::format("{:.0f},{},{},{},{}", now - t0_, legacy, name, t.count, t.bytes));
  }
}

void FxProbe::OnDestroy() {
  if (server_ && token_) {
    // Looked up without creating it, since the tap may already be gone.
    if (auto* tap = world().FindService<net::OutgoingDiagnostics>()) tap->Unsubscribe(token_);
    token_ = 0;
  }
  w_ = ReportWriter();
}

}  // namespace tdw
