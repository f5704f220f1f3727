#pragma once
// What the wallet's commands do beyond the wallet: the mojo cauldron (CmdUseMojoKazan) and the
// bokor's voodoo crates (CmdUseVoodooCrates) belong to the items, which set them as this world
// service in their install. The wallet checks the login (and the crates' throttle), then calls
// the body with its own source file, under which the activity log records the spends; an unset
// body does nothing.
#include <functional>
#include <string_view>

namespace tdw {

class PlayerWalletOnline;

struct WalletCommands {
  using Body = std::function<void(PlayerWalletOnline& wallet, int qty, std::string_view walletFile)>;
  Body useMojoKazan;
  Body useVoodooCrates;
};

}  // namespace tdw
