/*
 * Both registration calls are empty, so repeating or reordering them changes nothing.
 */
#include "game/network/SocialNet.h"

namespace tdw {

void SocialNet::RegisterServer() {}
void SocialNet::RegisterClient() {}

}  // namespace tdw
