// What every interface test of the bot shares: the three-column rows, the screenshot of the
// drawn frame, clicks sent as pointer events, and the finders of shelves, rows and notices.
#include <fstream>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "game/panels/bot/LoadTestModeBot.h"
#include "game/panels/hud/RewardMessageUI.h"
#include "game/panels/maps/TalismanChannelCountdownUI.h"
#include "game/panels/trophy_room/TrophyRoomPanelUI.h"
#include "render/Graphics.h"
#include "render/ImageCodec.h"
#include "render/Renderer.h"
#include "ui/EventSystem.h"
#include "ui/Graphic.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace tdw {

using Bot = LoadTestMode::Bot;

// The middle column is a fixed 0. Nothing is cleaned here, so callers must pass a value without
// commas or line feeds.
void Bot::EventRow3(std::string_view prefix, std::string_view key, std::string_view value) {
  std::string row(prefix);
  row += key;
  row += ",0,";
  row += value;
  ev.Line(row);
}

engine::Routine Bot::Shot(std::string name) { co_await ShotTo(world(), LoadTestMode::LogDir() / name); }

// A failure ends in a warning or a plain return, so a test goes on without its picture. The path
// is taken by value because the routine still needs it after the wait, while the world is a
// reference and must outlive it.
engine::Routine Bot::ShotTo(engine::World& world, std::filesystem::path path) {
  const std::string name = path.filename().string();
  auto* graphics = render::Graphics::Of(world);
  // A bot without graphics draws no frame to wait for.
  if (!graphics || !graphics->isOpen()) {
    engine::Log::Warning("[LoadTestMode.Bot] Ekran görüntüsü alınamadı ({}): çizim yok", name);
    co_return;
  }
  co_await engine::FrameDrawn();
  // The graphics may have closed during the wait, so they are looked up again instead of reusing
  // the earlier pointer.
  graphics = render::Graphics::Of(world);
  if (!graphics || !graphics->isOpen()) co_return;
  // A failed capture leaves png empty and takes the same exit as a failed encoding. The frame is
  // released before the file is written, as only the encoded bytes are needed from then on.
  auto frame = graphics->renderer().Capture();
  const std::string png = frame ? render::ImageCodec::EncodePng(*frame) : std::string();
  frame.reset();
  if (png.empty()) {
    engine::Log::Warning("[LoadTestMode.Bot] Ekran görüntüsü kodlanamadı: {}", name);
    co_return;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) engine::Log::Warning("[LoadTestMode.Bot] Ekran görüntüsü yazılamadı: {}", path.string());
}

ui::PointerEventData Bot::Ped(ui::InputButton button) {
  ui::PointerEventData data;
  data.eventSystem = ui::EventSystem::Current();
  data.button = button;
  // Mouse pointers carry negative ids: left is -1, right is -2 and any other button -3.
  data.pointerId = button == ui::InputButton::Left ? -1 : button == ui::InputButton::Right ? -2 : -3;
  return data;
}

bool Bot::ClickUi(engine::GameObject* target) {
  if (!target) return false;
  auto data = Ped(ui::InputButton::Left);
  // The pressed object is filled in by hand, because no press event comes before this click.
  data.pointerPress = engine::Handle<engine::GameObject>(target);
  // That object alone, as a click the toolkit delivered: a button that is not interactable
  // does not react, and no parent hears it.
  return ui::ExecuteEvents::Execute<ui::IPointerClickHandler>(target,
                                                              [&](ui::IPointerClickHandler& h) { h.OnPointerClick(data); });
}

TrophyShelfSlotUI* Bot::SlotUi(std::string_view shelfId, int index) {
  auto* w = engine::World::Current();
  // Refusing a negative index here keeps the casts to size_t below valid; an index past the last
  // slot also gives null.
  if (!w || index < 0) return nullptr;
  for (auto* shelf : w->FindObjectsOfType<TrophyShelfUI>(true)) {
    if (shelf->shelfId != shelfId) continue;
    // The index counts in the order this call returns the slots, hidden ones included. The first
    // shelf with the id settles the answer, even when it has too few slots.
    auto slots = shelf->gameObject().GetComponentsInChildren<TrophyShelfSlotUI>(true);
    return static_cast<size_t>(index) < slots.size() ? slots[static_cast<size_t>(index)] : nullptr;
  }
  return nullptr;
}

TrophyListRowUI* Bot::RowUi(std::string_view trophyId) {
  auto* w = engine::World::Current();
  if (!w) return nullptr;
  // Hidden rows are searched too. The pointer is raw, so look the row up again after a wait
  // instead of keeping it.
  for (auto* row : w->FindObjectsOfType<TrophyListRowUI>(true))
    if (row->trophyId == trophyId) return row;
  return nullptr;
}

std::string Bot::LastRewardMessage() {
  auto* w = engine::World::Current();
  auto* notices = w ? w->FindObjectOfType<RewardMessageUI>(true) : nullptr;
  if (!notices) return {};
  // The last child of the content is read as the newest notice. If the list is empty or that child
  // has no text, the single message text is used, and failing that the result is empty.
  if (auto* content = notices->content.Get(); content && !content->gameObject().children().empty()) {
    if (auto* text = content->gameObject().children().back()->GetComponentInChildren<ui::Text>(true)) return text->text;
  }
  if (auto* text = notices->messageText.Get()) return text->text;
  return {};
}

bool Bot::TalismanChannelVisible() {
  auto* w = engine::World::Current();
  auto* countdown = w ? w->FindObjectOfType<TalismanChannelCountdownUI>(true) : nullptr;
  if (!countdown || !countdown->isActiveAndEnabled()) return false;
  // An enabled countdown is not enough: at least one graphic in its active subtree must be
  // switched on as well.
  for (auto* g : countdown->gameObject().GetComponentsInChildren<ui::Graphic>(false))
    if (g->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace tdw
