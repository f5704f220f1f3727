/*
 * Shows the local player's rank with its neighbours and the top holder, in two passes. Show draws
 * at once from what PlayerRankOnline already holds and then requests fresh progress figures. Their
 * arrival raises RankProgressReceived, which draws the page again if it is still shown. Refresh
 * looks up the ranks and figures, and Compose turns them into the texts. Init has to run before
 * the page is used, so both Start and Show call it.
 */
#include "game/panels/ranking/RankPanelUI.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/ranking/RankingPanelUI.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/ranking/PlayerRankOnline.h"
#include "game/ranking/RankDatabase.h"
#include "game/ranking/RankingManagerOnline.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {
namespace {

// Null stands for a missing rank as well as for one without a picture; SetIcon hides the image for
// both.
std::shared_ptr<render::Sprite> IconOf(engine::World& w, const RankDefinition* def) {
  if (!def) return nullptr;
  const std::string& path = def->Icon(w);
  return path.empty() ? nullptr : render::PixelSprite::LoadPicture(path);
}

// The rank's name serves as both localisation key and fallback. A missing rank gives an empty
// string, which Compose reads as "no such rank".
std::string NameOf(const RankDefinition* def) {
  return def ? LocalizationManager::NameOf(def->rankName, def->rankName) : std::string();
}

}  // namespace

std::string RankPanelUI::L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

std::string RankPanelUI::FormatNumber(int64_t value) { return MarketSkin::Full(value); }

RankPanelUI::Texts RankPanelUI::Compose(const Figures& f) {
  Texts t;
  const std::string loading = L("RANK_PROGRESS_LOADING", "Hesaplanıyor...");
  // An empty neighbour name has two meanings: a ranked player is at the end of the ladder and gets
  // a sentence saying so, an unranked one gets no text.
  const bool ranked = !f.current.empty();
  t.current = L("RANK_CURRENT_POINT_LABEL", "Mevcut Puan") + "\n" + (ranked ? f.current : L("RANK_UNRANKED", "Henüz rütben yok")) +
              "\n" + FormatNumber(f.rankPoint);
  if (f.lower.empty()) {
    t.lower = ranked ? L("RANK_LOWEST", "En alt rütbedesin") : std::string();
  } else {
    t.lower = L("RANK_LOWER_LABEL", "Bir alttaki rütbe") + "\n" + f.lower + "\n" +
              (!f.progress ? loading : f.lowerRankTopPoint < 1 ? std::string("-") : FormatNumber(f.lowerRankTopPoint));
  }
  if (f.next.empty()) {
    t.next = ranked ? L("RANK_AT_HIGHEST", "En yüksek rütbedesin") : std::string();
  } else {
    t.next = L("RANK_NEXT_LEVEL_LABEL", "Bir üst seviye için") + "\n" + f.next + "\n";
    // Progress is tested first, because until it has arrived the needed points say nothing. After
    // that a negative value means there is no figure and shows a dash, while 0 is a real
    // requirement.
    if (!f.progress) {
      t.next += loading;
    } else if (f.nextRankNeededPoint < 0) {
      t.next += "-";
    } else {
      // With 1200 needed and 900 held, 300 are missing; at exactly 1200 the difference is 0 and
      // the "enough" text appears.
      const int64_t missing = f.nextRankNeededPoint - f.rankPoint;
      t.next += FormatNumber(f.nextRankNeededPoint) + "\n" +
                (missing < 1 ? "<color=#7CD67C>" + L("RANK_NEXT_REACHED_SHORT", "Yeterli! Günlük hesapta yükselirsin.") + "</color>"
                             : "<color=#FFD66E>" + util::Format(L("RANK_POINTS_REMAINING", "{0} puan kaldı"), FormatNumber(missing)) +
                                   "</color>");
    }
  }
  // A holder with 0 points is still shown; only a negative value stands for no holder.
  t.top = L("RANK_TOP_LABEL", "En Yüksek Sıralama:") + "\n";
  if (!f.progress)
    t.top += loading;
  else if (f.topHolderPoint < 0)
    t.top += "-";
  else  // the holder's name comes from another player: shown as typed, never as markup
    t.top += FormatNumber(f.topHolderPoint) + "\n<color=#FFD66E>" + ui::RichText::Escape(f.topHolderName) + "</color>";
  return t;
}

// The set-up hides the page the first time only: a page opened before its first frame stays open.
void RankPanelUI::Start() { Init(); }

void RankPanelUI::Init() {
  if (initialized) return;
  // Set before the wiring, so a second call can't add the listeners twice.
  initialized = true;
  engine::Handle<RankPanelUI> self(this);
  if (auto* b = closeButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->Hide();
    });
  if (auto* b = backToRankingButton.Get()) b->onClick.AddListener([self] {
      if (auto* p = self.Get()) p->BackToRanking();
    });
  progress_ = ViewEvent<RankProgressReceived>::Subscribe(world(), [this](const RankProgressReceived&) { OnRankProgressReceived(); });
  page = RankingPanelSkin::ApplyRankPage(*this);
  if (!showing)
    if (auto* r = root.Get()) r->SetActive(false);
}

// The subscription captures the raw `this`, unlike the button listeners with their handle, so it
// has to end with the component.
void RankPanelUI::OnDestroy() { progress_.Reset(); }

bool RankPanelUI::IsShown() const { return root.Get() && root->activeInHierarchy(); }

void RankPanelUI::Show() {
  // The first Init hides the root, so it has to come before the activation; afterwards it would
  // close the page just opened.
  Init();
  if (auto* r = root.Get()) {
    showing = true;
    r->SetActive(true);
    showing = false;
    r->SetAsLastSibling();
  }
  // Drawn before the answer arrives: the progress figures show the loading text, or the earlier
  // values if some were received before.
  Refresh();
  if (auto* rank = FindLocalRank()) rank->CmdRequestRankProgress();
}

void RankPanelUI::Hide() {
  if (auto* r = root.Get()) r->SetActive(false);
}

void RankPanelUI::BackToRanking() {
  Hide();
  if (auto* window = rankingPanel.Get()) window->Show();
}

// An answer that comes after closing is not drawn; the next Show reads the figures from
// PlayerRankOnline itself.
void RankPanelUI::OnRankProgressReceived() {
  if (IsShown()) Refresh();
}

PlayerRankOnline* RankPanelUI::FindLocalRank() { return LocalPart<PlayerRankOnline>(world()); }

void RankPanelUI::SetIcon(ui::Image* image, std::shared_ptr<render::Sprite> sprite) {
  if (!image) return;
  // Tested before the move, which leaves `sprite` empty.
  image->SetEnabled(sprite != nullptr);
  image->sprite = std::move(sprite);
  image->preserveAspect = true;
}

void RankPanelUI::Refresh() {
  PlayerRankOnline* rank = FindLocalRank();
  // Without a local rank component the page keeps its previous texts and icons.
  if (!rank) return;
  const RankDefinition* current = rank->GetCurrentRank();
  const RankDatabase* db = RankDatabase::Instance();
  const RankDefinition* lower = nullptr;
  const RankDefinition* next = nullptr;
  if (db) {
    // An unranked player has no lower rank to look up, but the next one is still asked for, with 0
    // as the current id.
    if (current) lower = db->GetRankById(RankingManagerOnline::GetLowerRankId(current->rankId));
    next = db->GetRankById(RankingManagerOnline::GetNextRankId(current ? current->rankId : 0));
  }
  SetIcon(currentRankIcon.Get(), IconOf(world(), current));
  SetIcon(lowerRankIcon.Get(), IconOf(world(), lower));
  SetIcon(nextRankIcon.Get(), IconOf(world(), next));
  const Texts t = Compose({.current = NameOf(current),
                           .lower = NameOf(lower),
                           .next = NameOf(next),
                           .rankPoint = rank->rankPoint.Value(),
                           .progress = rank->HasRankProgress,
                           .nextRankNeededPoint = rank->nextRankNeededPoint,
                           .lowerRankTopPoint = rank->lowerRankTopPoint,
                           .topHolderPoint = rank->topHolderPoint,
                           .topHolderName = rank->topHolderName});
  if (auto* x = currentRankText.Get()) x->text = t.current;
  if (auto* x = lowerRankText.Get()) x->text = t.lower;
  if (auto* x = nextRankText.Get()) x->text = t.next;
  if (auto* x = page.topText.Get()) {
    x->text = t.top;
    // Tied to the text: when the page has no top text, the top icon isn't updated either.
    SetIcon(page.topIcon.Get(), IconOf(world(), db ? db->GetRankById(rank->topRankId) : nullptr));
  }
}

}  // namespace tdw
