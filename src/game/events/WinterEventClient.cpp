// The winter manager's client half: the local player's record and gift standing as the
// server last sent them, kept per world (a test process runs several clients side by side),
// the gift notices and awards, and the winter window's calls of the commands. What is drawn
// is the views' (events/view/); this half only raises their events.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "engine/World.h"
#include "game/common/ShortNotice.h"
#include "game/common/ViewEvent.h"
#include "game/events/WinterEventManager.h"
#include "game/events/WinterGiftEvents.h"
#include "net/NetworkClient.h"
#include "util/CompositeFormat.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

// The record is optional so that "nothing received yet" differs from an empty record; the gift
// numbers simply start at 0.
struct WinterClientStateSlot {
  std::optional<WinterEventManager::PlayerState> state;
  int64_t giftScore = 0;
  int giftRank = 0;
  int giftBracket = 0;
};

// A missing world or slot gives null, which the getters below turn into null or 0. Reading
// therefore works before the server has sent anything.
WinterClientStateSlot* Slot() {
  engine::World* w = engine::World::Current();
  return w ? w->FindService<WinterClientStateSlot>() : nullptr;
}

// The bracket arrives from outside this class's client half, so it is forced into range before it
// selects bounds: -1 becomes 0, and a number past the end becomes the last bracket.
int LimitBracket(int bracket) { return std::clamp(bracket, 0, WinterEventManager::GiftBracketCount - 1); }

// Groups thousands with dots whatever the machine's locale: 1234567 becomes "1.234.567".
std::string Dotted(int64_t v) {
  static const util::NumberCulture dotted{",", "."};
  return util::ToText(v, "#,0", dotted);
}

}  // namespace

// The pointer leads into the slot itself, so a later SetClientState changes or empties what it
// points to. Read it at once rather than keeping it.
const WinterEventManager::PlayerState* WinterEventManager::ClientState() {
  auto* slot = Slot();
  return slot && slot->state ? &*slot->state : nullptr;
}

// Creates the slot on first use, unlike the getters. Passing nullopt returns the client to
// "nothing received yet" but leaves the gift numbers alone.
void WinterEventManager::SetClientState(std::optional<PlayerState> state) {
  if (engine::World* w = engine::World::Current()) w->Service<WinterClientStateSlot>().state = state;
}

int64_t WinterEventManager::ClientGiftScore() {
  auto* slot = Slot();
  return slot ? slot->giftScore : 0;
}

int WinterEventManager::ClientGiftRank() {
  auto* slot = Slot();
  return slot ? slot->giftRank : 0;
}

int WinterEventManager::ClientGiftBracket() {
  auto* slot = Slot();
  return slot ? slot->giftBracket : 0;
}

std::string WinterEventManager::ClientGiftScoreText() {
  return util::Format(L("WINTER_GIFT_SCORE", "Hediye paketi puanı: {0}"), Dotted(ClientGiftScore()));
}

// The meaning of `arg` depends on the kind: for 0 (taken) it is the points per minute, for 2 (left
// the zone) the bracket whose map bounds are named. Other kinds give the "lost" text and ignore
// it.
std::string WinterEventManager::GiftText(int kind, int arg) {
  if (kind == 0)
    return util::Format(L("WINTER_GIFT_TAKEN",
                          "Hediye paketini aldın! Elinde tuttuğun her dakika +{0} puan. Batarsan paketi kaybedersin."),
                        arg);
  if (kind == 2) {
    const GiftBracket bounds = GiftBracketBounds(LimitBracket(arg));
    return util::Format(L("WINTER_GIFT_LEFT_ZONE",
                          "Hediye paketi {0}–{1}. haritaların dışına çıkamaz! Paket düştü ve bu haritalardan "
                          "rastgele birinde yeniden belirdi."),
                        bounds.lower, bounds.upper);
  }
  return L("WINTER_GIFT_LOST", "Hediye paketini kaybettin! Paket rastgele bir haritaya düştü.");
}

// The notice reads "rank:bracket:won:pieces". "2:0:1:3" says second place in bracket 0, a piece
// won, and 3 pieces now held. Fewer than four parts give no text, while an unreadable number
// counts as 0.
std::optional<std::string> WinterEventManager::GiftWonText(std::string_view notice) {
  const auto parts = util::Split(notice, ':');
  if (parts.size() < 4) return std::nullopt;
  const auto number = [&](size_t i) { return util::ParseInt(parts[i]).value_or(0); };
  const int rank = number(0);
  const GiftBracket bounds = GiftBracketBounds(LimitBracket(number(1)));
  if (parts[2] == "1")
    return util::Format(L("WINTER_GIFT_WON_LOG",
                          "Hediye paketi sıralamasında {0}. oldun (Seviye {1}–{2}) — yapboz parçası kazandın! ({3}/{4})"),
                        rank, bounds.lower, bounds.upper, number(3), PieceCount);
  return util::Format(L("WINTER_GIFT_WON_FULL", "Hediye paketi sıralamasında {0}. oldun (Seviye {1}–{2}) — yapbozun zaten tamam."),
                      rank, bounds.lower, bounds.upper);
}

// The three values are stored before either event is raised, because listeners read them back
// through the static getters and would otherwise draw the old standing.
void WinterEventManager::ClientGiftInfo(int64_t score, int rank, int bracket) {
  auto& slot = world().Service<WinterClientStateSlot>();
  slot.giftScore = score;
  slot.giftRank = rank;
  slot.giftBracket = LimitBracket(bracket);
  ViewEvent<ClientGiftChanged>::Raise(world(), {});
  ViewEvent<ClientStateChanged>::Raise(world(), {});
}

void WinterEventManager::ClientGiftText(int kind, int arg) {
  ViewEvent<ShortNotice>::Raise(world(), {GiftText(kind, arg)});
}

void WinterEventManager::ClientGiftWon(std::string_view notice) {
  // The notice gets a copy of the text, since a false result means it is still needed for the
  // logbook event; only that last use moves it.
  auto text = GiftWonText(notice);
  if (!text) return;  // a malformed notice is ignored
  // The notice panel writes what it shows into the logbook; without one the line goes there
  // alone.
  if (!ViewEvent<ShortNotice>::Raise(world(), {*text})) ViewEvent<WinterGiftWonLogged>::Raise(world(), {std::move(*text)});
}

namespace {

// The world's manager when this client is connected to a server.
WinterEventManager* ConnectedManager() {
  // The window's calls below pass through here, so without a manager or a connection they do
  // nothing instead of sending a command.
  auto* m = WinterEventManager::Instance();
  return m && net::NetworkClient::For(m->world()).isConnected() ? m : nullptr;
}

}  // namespace

void WinterEventManager::ClientRequestState() {
  if (auto* m = ConnectedManager()) m->CmdRequestState();
}

// The day is only a request: the server compares it with its own current day before paying.
void WinterEventManager::ClientOpenCalendarDay(int day) {
  if (auto* m = ConnectedManager()) m->CmdOpenCalendarDay(day);
}

void WinterEventManager::ClientTradePiece(int piece) {
  if (auto* m = ConnectedManager()) m->CmdTradePiece(piece);
}

void WinterEventManager::ClientClaimPuzzle() {
  if (auto* m = ConnectedManager()) m->CmdClaimPuzzle();
}

}  // namespace tdw
