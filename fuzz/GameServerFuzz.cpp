// The real game server under a hostile client: a real server world (the game's network
// manager, the "Player" template) with a raw client that has asked for its ship and logged
// in as one fixed account, so that every input finds a live, logged-in player object to aim
// its commands at. The first byte of an input picks what it is (see Mode); the harness fills
// in what an attacker would have learnt from the conversation (the player's net id, the ids
// of its commands), so the fuzzer spends its time on the arguments.
//
// The world is kept from one input to the next and stepped one frame an input (the frame
// that takes the packet in, runs the handler and what it set off). The ship keeps what the
// commands did to it, as a live server's would; a dropped connection logs in again.
//
// Nothing may crash, leak, read out of bounds or grow without bound; bad input only costs
// the sender its connection.
//
// Seeds: TDW_FUZZ_WRITE_SEEDS=fuzz/corpus build-fuzz/fuzz/fuzz_game_server -runs=0 writes one
// input per command into fuzz/corpus/fuzz_game_server (fuzz_game_client adds the commands
// the real client sent).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "GameFuzzRig.h"

using namespace tdw;
using namespace tdw::net;
using namespace tdw::fuzz;

namespace {

enum Mode : uint8_t {
  Raw,       // the rest is one packet from the logged-in client
  Command,   // two bytes pick one of the player's commands, the rest are its arguments
  Commands,  // several commands in one packet: each a length byte, then as in Command
  ModeCount
};

class Harness {
 public:
  Harness() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    if (NetworkIdentity* player = server_.EnsurePlayer()) commands_ = RemotesOf(*player).commands;
  }

  void Run(std::span<const uint8_t> input) {
    if (input.empty()) return;
    auto rest = input.subspan(1);
    NetworkIdentity* player = server_.EnsurePlayer();
    if (!player) return;
    server_.server().limits.dropPeerOnBadData = DropsOnBadData(input);
    switch (static_cast<Mode>(input[0] % ModeCount)) {
      case Raw: server_.Send(rest); break;
      case Command: {
        std::vector<uint8_t> packet;
        if (AddCommand(packet, player->netId(), rest)) server_.Send(packet);
        break;
      }
      case Commands: {
        std::vector<uint8_t> packet;
        while (!rest.empty()) {
          size_t n = std::min<size_t>(rest[0], rest.size() - 1);
          AddCommand(packet, player->netId(), rest.subspan(1, n));
          rest = rest.subspan(1 + n);
        }
        if (!packet.empty()) server_.Send(packet);
        break;
      }
      case ModeCount: break;
    }
  }

  void WriteSeeds(const std::filesystem::path& out);

 private:
  bool AddCommand(std::vector<uint8_t>& packet, uint32_t netId, std::span<const uint8_t> rest) {
    size_t k = Pick(rest, commands_.size());
    if (k >= commands_.size()) return false;
    std::vector<uint8_t> call = RemoteCall(true, netId, commands_[k].behaviour, commands_[k].fn, rest);
    packet.insert(packet.end(), call.begin(), call.end());
    return true;
  }

  ScratchDir dir_{"tdw-fuzz-game-server"};
  ServerWithPlayer server_{dir_.Sub("server"), std::make_shared<MemoryTransport>()};
  std::vector<Slot> commands_;
};

void Harness::WriteSeeds(const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  int n = 0;
  auto write = [&](const std::string& name, Mode mode, std::span<const uint8_t> body) {
    std::string file = std::to_string(n++) + "-" + name;
    std::replace(file.begin(), file.end(), ':', '.');
    std::ofstream f(out / file, std::ios::binary);
    auto m = static_cast<char>(mode);
    f.write(&m, 1);
    f.write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
  };
  // Every command once, with no arguments (the fuzzer grows them).
  for (size_t k = 0; k < commands_.size(); ++k)
    write("command-" + commands_[k].name, Command, std::vector<uint8_t>{static_cast<uint8_t>(k & 0xFF), static_cast<uint8_t>(k >> 8)});
  write("ping", Raw, Framed(msg::TimePing{1.5}));
}

Harness& TheHarness() {
  static Harness h;
  return h;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  PreferFlatSchedule(argc, argv);
  Harness& h = TheHarness();
  if (const char* out = std::getenv("TDW_FUZZ_WRITE_SEEDS")) h.WriteSeeds(std::filesystem::path(out) / "fuzz_game_server");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TheHarness().Run(std::span<const uint8_t>(data, size));
  return 0;
}
