#pragma once
// Which offers the market's purchase can hand over: an id some kind of goods delivers (a
// crystal or premium package, a buff, a deck, a pack, a design, a pirate, a bokor crate, a
// puzzle piece, or an entry of the ammunition, cannon, sail, harpoon or item table that is not
// disabled). The catalogues' loaders report a listed id that nothing delivers.
#include <string_view>

namespace tdw {

// Asks the tables of the current world.
bool MarketGoodsDeliverable(std::string_view itemId);

}  // namespace tdw
