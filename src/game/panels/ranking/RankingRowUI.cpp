/*
 * Fills one row's place, name and score texts through a single helper, so all three share the null
 * check, the weight and the optional colour.
 */
#include "game/panels/ranking/RankingRowUI.h"

#include "game/panels/theme/MarketSkin.h"
#include "ui/RichText.h"
#include "ui/Text.h"

namespace tdw {

std::string RankingRowUI::FormatNumber(int64_t value) { return MarketSkin::Full(value); }

void RankingRowUI::Setup(int32_t rank, std::string_view playerName, int64_t score, bool bold,
                         std::optional<render::Color> colour) {
  auto apply = [&](ui::Text* t, std::string value) {
    if (!t) return;
    t->text = std::move(value);
    t->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    if (colour) t->color = *colour;
  };
  apply(rankText.Get(), std::to_string(rank));
  ui::Text* name = nameText.Get();
  // The null test comes first because richText is read here, before apply makes its own check.
  apply(name, name && name->richText ? ui::RichText::Escape(playerName) : std::string(playerName));
  apply(scoreText.Get(), FormatNumber(score));
}

}  // namespace tdw
