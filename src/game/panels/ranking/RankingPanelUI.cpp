#include "game/panels/ranking/RankingPanelUI.h"

#include <fmt/format.h>

#include "engine/GameObject.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/hud/TopPanelUI.h"
#include "game/ranking/PlayerRankingRequestOnline.h"
#include "render/Color.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/NumberFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using render::Color;
using ui::RectTransform;

const Color kRowColor(0.16f, 0.13f, 0.10f, 0.9f);
const Color kOwnRowColor(0.55f, 0.40f, 0.12f, 0.95f);
const Color kTextColor(0.95f, 0.91f, 0.82f, 1);

RectTransform* Box(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                   engine::Vec2 size) {
  auto* rt = RectTransform::Of(ui::CreateUiObject(w, name, parent));
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

ui::Text* Label(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                engine::Vec2 size, int fontSize, Color color, ui::TextAnchor align = ui::TextAnchor::MiddleCenter) {
  auto* t = Box(w, name, parent, pos, size)->gameObject().AddComponent<ui::Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(engine::World& w, const std::string& name, engine::GameObject* parent, engine::Vec2 pos,
                       engine::Vec2 size, Color color, const std::string& text, int fontSize = 14) {
  auto* rt = Box(w, name, parent, pos, size);
  auto* img = rt->gameObject().AddComponent<ui::Image>();
  img->color = color;
  auto* b = rt->gameObject().AddComponent<ui::Button>();
  b->targetGraphic = img;
  Label(w, "Label", &rt->gameObject(), {0, 0}, size, fontSize, kTextColor)->text = text;
  return b;
}

struct TypeText {
  const char* key;
  const char* fallback;
};
constexpr TypeText kTypeTexts[kRankingTypeCount] = {
    {"RANKING_TYPE_XP", "Tecrübe"},
    {"RANKING_TYPE_ELITE", "Elit Puanı"},
    {"RANKING_TYPE_BATTLE", "Savaş Puanı"},
    {"RANKING_TYPE_NPC_DAMAGE", "NPC Hasarı"},
    {"RANKING_TYPE_PLAYER_DAMAGE", "Oyuncu Hasarı"},
    {"RANKING_TYPE_GUILD", "Lonca"},
    {"RANKING_TYPE_SUNK", "Batırılan Oyuncular"},
    {"RANKING_TYPE_CLASH", "Clash Puanı"},
    {"RANKING_TYPE_RANK", "Rütbe Puanı"},
    {"RANKING_TYPE_TOWER", "Kule Hasarı"},
    {"RANKING_TYPE_MONSTER_DAMAGE", "Canavar Hasarı"},
    {"RANKING_TYPE_MONSTER_KILLS", "Avlanan Canavarlar"},
    {"RANKING_TYPE_GIFT", "Hediye Kutusu"},
};

}  // namespace

std::string RankingPanelUI::L(std::string_view key, std::string_view fallback) {
  return LocalizationManager::Text(key, fallback);
}

std::string RankingPanelUI::TypeKey(RankingType type) { return kTypeTexts[static_cast<int>(type)].key; }
std::string RankingPanelUI::TypeFallback(RankingType type) { return kTypeTexts[static_cast<int>(type)].fallback; }

std::string RankingPanelUI::Count(int64_t value) {
  return util::ReplaceAll(util::ToText(value, "N0"), ",", ".");
}

void RankingPanelUI::InstallClientScene(engine::World& world) {
  engine::World::Scope scope(world);
  if (world.FindObjectOfType<RankingPanelUI>(true)) return;
  ui::Canvas* canvas = ui::CreateCanvas(world, "RankingCanvas", 55);
  engine::GameObject* host = &canvas->gameObject();
  auto* panel = host->AddComponent<RankingPanelUI>();
  auto* window = Box(world, "RankingWindow", host, {0, 0}, {720, 560});
  window->gameObject().AddComponent<ui::Image>()->color = Color(0.10f, 0.08f, 0.06f, 0.97f);
  engine::GameObject* w = &window->gameObject();
  panel->titleText = Label(world, "RankingTitle", w, {0, 250}, {600, 36}, 22, Color(0.98f, 0.84f, 0.45f, 1));
  panel->closeButton = MakeButton(world, "RankingClose", w, {335, 255}, {32, 32}, Color(0.55f, 0.16f, 0.12f, 1), "X", 16);
  // Thirteen types in two rows of buttons.
  for (int i = 0; i < kRankingTypeCount; ++i) {
    const int row = i / 7, col = i % 7;
    const auto type = static_cast<RankingType>(i);
    panel->typeButtons.emplace_back(MakeButton(world, fmt::format("RankingType{}", i), w,
                                               {-300.0f + col * 100.0f, 205.0f - row * 40.0f}, {96, 34},
                                               Color(0.24f, 0.30f, 0.38f, 1), L(TypeKey(type), TypeFallback(type)), 12));
  }
  for (int i = 0; i < VisibleRows; ++i) {
    auto* back = Box(world, fmt::format("RankingRow{}", i), w, {0, 130.0f - i * 29.0f}, {680, 27});
    auto* img = back->gameObject().AddComponent<ui::Image>();
    img->color = kRowColor;
    img->raycastTarget = false;
    panel->rowBacks.emplace_back(img);
    panel->rowTexts.emplace_back(
        Label(world, "Text", &back->gameObject(), {0, 0}, {660, 27}, 15, kTextColor, ui::TextAnchor::MiddleLeft));
  }
  auto* mine = Box(world, "RankingMyRow", w, {0, -240}, {680, 34});
  mine->gameObject().AddComponent<ui::Image>()->color = Color(0.20f, 0.16f, 0.08f, 1);
  panel->myRowText = Label(world, "Text", &mine->gameObject(), {0, 0}, {660, 34}, 16, Color(1, 0.9f, 0.6f, 1),
                           ui::TextAnchor::MiddleLeft);
  panel->root = engine::Handle<engine::GameObject>(w);
  w->SetActive(false);
  if (auto* top = TopPanelUI::Find(world)) top->rankingPanel = host;
}

void RankingPanelUI::Awake() {
  table_ = ViewEvent<RankingTableReceived>::Subscribe(world(), [this](const RankingTableReceived& e) {
    DisplayRanking(e.rows, e.myRank);
  });
  myRow_ = ViewEvent<RankingMyRowReceived>::Subscribe(world(), [this](const RankingMyRowReceived& e) {
    DisplayMyRow(e.name, e.score);
  });
}

void RankingPanelUI::Start() {
  engine::Handle<RankingPanelUI> self(this);
  if (auto* b = closeButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->Hide();
    });
  for (size_t i = 0; i < typeButtons.size(); ++i)
    if (auto* b = typeButtons[i].Get()) b->onClick.AddListener([self, i] {
        if (auto* p = self.Get()) p->RequestRanking(static_cast<RankingType>(i));
      });
  DisplayRanking({}, 0);
  DisplayMyRow("", 0);
}

void RankingPanelUI::Update() {}

void RankingPanelUI::Toggle() {
  auto* r = root.Get();
  if (!r) return;
  const bool open = !r->activeSelf();
  r->SetActive(open);
  if (open) RequestRanking(shownType);
}

bool RankingPanelUI::IsShown() const { return root.Get() && root->activeSelf(); }

void RankingPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void RankingPanelUI::RequestRanking(RankingType type) {
  shownType = type;
  if (auto* t = titleText.Get())
    t->text = L("RANKING_TITLE", "Sıralama") + " — " + L(TypeKey(type), TypeFallback(type));
  auto* request = LocalPart<PlayerRankingRequestOnline>(world());
  if (!request) return;
  request->CmdRequestRanking(static_cast<int32_t>(type));
  ++requestsSent;
}

void RankingPanelUI::DisplayRanking(const std::vector<RankingEntry>& entries, int32_t ownRank) {
  rows = entries;
  myRank = ownRank;
  for (size_t i = 0; i < rowTexts.size(); ++i) {
    auto* text = rowTexts[i].Get();
    auto* back = i < rowBacks.size() ? rowBacks[i].Get() : nullptr;
    if (!text) continue;
    if (i >= rows.size()) {
      text->text = i == 0 && rows.empty() ? L("RANKING_EMPTY", "Bu sıralamada henüz kimse yok.") : "";
      if (back) back->color = kRowColor;
      continue;
    }
    const RankingEntry& e = rows[i];
    const std::string place = e.rank > 0 ? std::to_string(e.rank) + "." : "-";
    text->text = fmt::format("{:<6}{}", place, ui::RichText::Escape(e.playerName)) + "  —  " + Count(e.score);
    if (back) back->color = ownRank > 0 && e.rank == ownRank ? kOwnRowColor : kRowColor;
  }
}

void RankingPanelUI::DisplayMyRow(std::string_view ownName, int64_t ownScore) {
  myName = std::string(ownName);
  myScore = ownScore;
  auto* t = myRowText.Get();
  if (!t) return;
  const std::string place = myRank > 0 ? std::to_string(myRank) + "." : L("RANKING_UNRANKED", "Sırada değil");
  t->text = L("RANKING_MY_ROW", "Senin yerin") + ": " + place + "  " +
            (ownName.empty() ? std::string() : ui::RichText::Escape(ownName) + "  —  ") + Count(ownScore);
}

}  // namespace tdw
