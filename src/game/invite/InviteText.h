#pragma once
// The one-line texts of invite rewards, shared by the result texts and the invite window.
#include <cstdint>
#include <string>

#include "game/invite/InviteDatabase.h"

namespace tdw {

// A whole number with its thousands grouped by "." (12500 reads 12.500), whatever the language.
std::string InviteNum(int64_t n);
// The reward's parts joined by " + ": the special design (by the local player's name for it, else
// "#" and the id), pearls, gold, then each item as amount, "x " and its stored id; none gives "".
std::string InviteRewardText(const InviteDatabase::Reward* reward);

}  // namespace tdw
