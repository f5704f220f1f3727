// The winter window's puzzle page: the ship picture under a cover that blacks out the pieces
// the player lacks, trade and coin pills per missing piece, the claim pill, the cookie line,
// the trade price and the gift-box summary.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/data/LocalizationManager.h"
#include "game/market/PlayerMarketBuyerOnline.h"
#include "game/market/VipMarketDatabase.h"
#include "game/panels/common/LocalPart.h"
#include "game/panels/events/WinterEventPanelUI.h"
#include "game/panels/events/WinterPuzzleRules.h"
#include "game/panels/settings/SettingsPanelSkin.h"
#include "game/panels/theme/MarketSkin.h"
#include "game/shell/AudioManager.h"
#include "render/PixelSprite.h"
#include "render/Sprite.h"
#include "render/Texture.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RawImage.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "util/CompositeFormat.h"

namespace tdw {

namespace {

std::string L(std::string_view key, std::string_view fallback) { return LocalizationManager::Text(key, fallback); }

// Pins a rect to its parent's top-left corner with y counted downwards, hence the minus sign.
// Because both anchors coincide, sizeDelta is the real size, which RedrawCover relies on when it
// reads the board's size.
ui::RectTransform* Place(ui::RectTransform* r, float x, float y, float w, float h) {
  r->anchorMin = r->anchorMax = r->pivot = {0, 1};
  r->anchoredPosition = {x, -y};
  r->sizeDelta = {w, h};
  return r;
}
ui::RectTransform* RectOf(engine::Component* c) { return ui::RectTransform::Of(&c->gameObject()); }

constexpr float BoardW = 648, BoardH = 468;

}  // namespace

// Piece indexes start at 0 but market ids at 1, so piece 0 is looked up as "winter_puzzle_1".
// BuyPiece builds the same id, and the two must stay in step or the pill would show the price of
// another item.
int64_t WinterEventPanelUI::CoinPriceOf(int piece) {
  const std::string id = "winter_puzzle_" + std::to_string(piece + 1);
  std::optional<int64_t> vip, event;
  if (const auto* entry = VipMarketDatabase::FindActive(id)) vip = entry->price;
  if (auto* manager = WinterEventManager::Instance()) event = manager->piecePriceCoin;
  return WinterPuzzleRules::CoinPrice(vip, event);
}

// Lays the page out once and keeps handles to the parts that change. The cookie, info, price and
// coin texts start empty; RefreshPuzzle fills them and decides which pills show.
void WinterEventPanelUI::BuildPuzzlePage(ui::RectTransform* page) {
  auto* bar = MarketSkin::MakeImage("CookieBar", page, SettingsPanelSkin::BarSprite());
  bar->type = ui::ImageType::Sliced;
  auto* barRt = Place(RectOf(bar), 0, 0, 856, 30);
  auto cookieSprite = render::PixelSprite::LoadPicture("WinterEvent/cookie");
  auto* cookieIcon = MarketSkin::MakeImage("CookieIcon", barRt, cookieSprite);
  cookieIcon->preserveAspect = true;
  // Without the cookie picture only the icon is switched off; the bar and its text still work.
  cookieIcon->SetEnabled(cookieSprite != nullptr);
  Place(RectOf(cookieIcon), 856.0f / 2 - 60, 3, 24, 24);
  auto* cookies = Text(barRt, "", ui::TextAnchor::MiddleLeft, 15, Gold, 856.0f / 2 - 30, 0, 260, 30);
  cookies->fontStyle = ui::FontStyle::Bold;
  cookieText = cookies;

  auto* info = MarketSkin::MakeImage("Info", page, MarketSkin::ImageFrame());
  info->type = ui::ImageType::Sliced;
  auto* infoRt = Place(RectOf(info), 0, 38, 190, 476);
  auto* infoLabel = Text(infoRt, "", ui::TextAnchor::UpperCenter, 13, render::Color::White(), 12, 14, 166, 476 - 170);
  infoLabel->enableWordWrapping = true;
  infoLabel->overflow = ui::TextOverflow::Truncate;
  infoLabel->richText = true;
  infoText = infoLabel;
  auto* price = Text(infoRt, "", ui::TextAnchor::MiddleCenter, 14, Gold, 8, 476 - 150, 174, 44);
  price->enableWordWrapping = true;
  priceText = price;
  ui::Text* claimLabel = nullptr;
  claimButton = Pill(infoRt, "Claim", L("WINTER_PUZZLE_CLAIM", "Tasarımı Al"), 14, 476 - 60, 162, 36,
                     [this] { Claim(); }, &claimLabel);
  claimText = claimLabel;

  auto* frame = MarketSkin::MakeImage("BoardFrame", page, MarketSkin::ImageFrame());
  frame->type = ui::ImageType::Sliced;
  auto* frameRt = Place(RectOf(frame), 200, 38, 856 - 200, 476);
  auto* shipGo = ui::CreateUiObject(world(), "Ship", &frame->gameObject());
  auto* shipImg = shipGo->AddComponent<ui::RawImage>();
  // The picture and its cover ignore the pointer; only the pills on the board are meant to be
  // clicked.
  shipImg->raycastTarget = false;
  // The frame is 656 by 476, so a board of 648 by 468 at (4, 4) leaves a border of 4 on each side.
  auto* boardRt = Place(ui::RectTransform::Of(shipGo), 4, 4, BoardW, BoardH);
  (void)frameRt;
  if (auto sprite = render::PixelSprite::LoadPicture("WinterEvent/puzzle_ship"); sprite && sprite->texture()) {
    shipImg->texture = sprite->texture();
    const auto uv = WinterPuzzleRules::Crop(static_cast<float>(sprite->texture()->width()),
                                            static_cast<float>(sprite->texture()->height()), BoardW, BoardH);
    shipImg->uvRect = {uv.x, uv.y, uv.w, uv.h};
  } else {
    // With no ship picture the board becomes a flat blue area, and the cover and pills work on it
    // as usual.
    shipImg->color = {0.25f, 0.45f, 0.6f, 1};
  }
  board = boardRt;
  ship = shipImg;
  auto* coverGo = ui::CreateUiObject(world(), "Cover", shipGo);
  auto* coverImg = coverGo->AddComponent<ui::RawImage>();
  coverImg->raycastTarget = false;
  auto* coverRt = ui::RectTransform::Of(coverGo);
  // Anchors spanning the parent with a zero sizeDelta make the cover exactly as large as the ship,
  // so its texels line up with the picture beneath.
  coverRt->anchorMin = {0, 0};
  coverRt->anchorMax = {1, 1};
  coverRt->sizeDelta = {0, 0};
  cover = coverImg;

  // The pills are made after the cover under the same parent, so they are drawn on top of it.
  for (int i = 0; i < 4; ++i) {
    // The centre of the piece's quadrant, with y down from the top: piece 2 (bottom-left) gets
    // (162, 351). Its trade pill then spans y 317 to 347 and its coin pill 355 to 385, a gap of 8
    // around the centre.
    const float cx = BoardW * (i % 2 == 0 ? 0.25f : 0.75f), cy = BoardH * (i < 2 ? 0.25f : 0.75f);
    tradeButtons[static_cast<size_t>(i)] = Pill(boardRt, "Trade" + std::to_string(i + 1),
                                                L("WINTER_PIECE_TRADE", "Takas"), cx - 62, cy - 34, 124, 30,
                                                [this, i] { TradePiece(i); });
    ui::Text* coin = nullptr;
    coinButtons[static_cast<size_t>(i)] =
        Pill(boardRt, "Coin" + std::to_string(i + 1), "", cx - 62, cy + 4, 124, 30, [this, i] { BuyPiece(i); }, &coin);
    coinLabels[static_cast<size_t>(i)] = coin;
  }
}

// Sends the request without checking the price or ownership here; RefreshPuzzle hides or disables
// the pill for that. Nothing on the page changes until a new state arrives.
void WinterEventPanelUI::TradePiece(int piece) {
  if (!WinterEventManager::Instance()) return;
  UIAudioManager::PlayClick();
  WinterEventManager::ClientTradePiece(piece);
}

void WinterEventPanelUI::BuyPiece(int piece) {
  // The purchase goes through the local player's market component, so before that exists a click
  // does nothing and makes no sound.
  auto* buyer = LocalPart<PlayerMarketBuyerOnline>(world());
  if (!buyer) return;
  UIAudioManager::PlayClick();
  buyer->CmdBuyMarketItemFrom("winter_puzzle_" + std::to_string(piece + 1), 1, 2);
}

void WinterEventPanelUI::Claim() {
  if (!WinterEventManager::Instance()) return;
  WinterEventManager::ClientClaimPuzzle();
}

// Redraws the page from one state. Each handle is checked on its own, so a part that is gone is
// skipped and the rest still updates.
void WinterEventPanelUI::RefreshPuzzle(const WinterEventManager::PlayerState& state, WinterEventManager& manager) {
  if (auto* t = infoText.Get())
    t->text = "<b>" + L("WINTER_GIFT_TITLE", "HEDİYE PAKETİ") + "</b>\n" + WinterEventManager::ClientGiftScoreText() +
              "\n" + GiftRankText(WinterEventManager::ClientGiftRank(), WinterEventManager::ClientGiftBracket()) +
              "\n" + GiftRoundText(manager.giftRoundEndUnix.Value(), world().utc().UnixSeconds()) + "\n\n" +
              L("WINTER_PUZZLE_HOW",
                "Parçalar:\n1) Kış Sandığı (%1 şans)\n2) Kardan Adam'a son vuruş\n3) Takvimi 10 kez aç\n4) Hediye "
                "paketi: turda ilk 10");
  if (auto* t = cookieText.Get()) t->text = MarketSkin::Full(state.cookies) + " " + L("WINTER_COOKIES", "Kurabiye Adam");
  // One price holds for all the missing pieces; it is worked out from the player's state and also
  // decides whether the trade pills can be pressed.
  const int64_t price = manager.TradePrice(state);
  if (auto* t = priceText.Get())
    t->text = util::Format(L("WINTER_TRADE_PRICE", "Şu anki parça fiyatı:\n{0} Kurabiye Adam"), MarketSkin::Full(price));
  for (int i = 0; i < 4; ++i) {
    // An owned piece loses both pills. For a missing one the trade pill stays visible but is
    // disabled while cookies are short: at a price of 50, 49 cookies disable it and 50 enable it.
    // The coin pill does not depend on the balance.
    const bool missing = !state.Has(i);
    if (auto* b = tradeButtons[static_cast<size_t>(i)].Get()) {
      b->gameObject().SetActive(missing);
      b->interactable = state.cookies >= price;
    }
    if (auto* b = coinButtons[static_cast<size_t>(i)].Get()) b->gameObject().SetActive(missing);
    if (auto* t = coinLabels[static_cast<size_t>(i)].Get())
      t->text = util::Format(L("WINTER_PIECE_BUY", "{0} Coin"), CoinPriceOf(i));
  }
  // coverPieces starts at -1, so the first refresh draws the cover even for a player with no
  // pieces. It must be stored before the call, because RedrawCover takes the owned mask from it.
  if (state.pieces != coverPieces) {
    coverPieces = state.pieces;
    RedrawCover();
  }
  if (auto* b = claimButton.Get()) {
    // Bits 0 to 3 stand for the four pieces: a mask of 7 lacks piece 3 and hides the pill, 15
    // shows it. After claiming it stays visible but disabled, with the claimed text.
    b->gameObject().SetActive((state.pieces & 15) == 15);
    b->interactable = !state.claimed;
  }
  if (auto* t = claimText.Get())
    t->text = state.claimed ? L("WINTER_PUZZLE_CLAIMED", "Tasarım Alındı ✓") : L("WINTER_PUZZLE_CLAIM", "Tasarımı Al");
}

void WinterEventPanelUI::RedrawCover() {
  auto* rt = board.Get();
  if (!rt) return;
  const float bw = rt->sizeDelta.x, bh = rt->sizeDelta.y;
  const int w = WinterPuzzleRules::CoverWidth, h = WinterPuzzleRules::CoverHeight(bw, bh);
  // The texture is reused while its size fits and made anew only when the board's proportions
  // change the height. The 648 by 468 board gives 340 by 246.
  if (!coverTex || coverTex->width() != w || coverTex->height() != h)
    coverTex = render::Texture::Create(w, h, render::FilterMode::Bilinear, render::WrapMode::Clamp);
  const auto texels = WinterPuzzleRules::CoverTexels(w, h, bw / std::max(1.0f, bh), static_cast<uint32_t>(coverPieces));
  coverTex->SetPixels32(texels);
  coverTex->Apply();
  // Assigned on each redraw, since the texture may have just been replaced.
  if (auto* c = cover.Get()) c->texture = coverTex;
  ++coverDraws;
}

}  // namespace tdw
