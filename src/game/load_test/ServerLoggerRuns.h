#pragma once
// The dispatch table of the load-test server's scenario runs, in the order the switches are
// checked when the logger starts.
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "engine/Routine.h"

namespace tdw {

class ServerLogger;

// What a run takes besides its switch: the bot number (from "-trophybot"), the argument
// after its switch (a mode), the old invite bot ("-inviteold", default 1066).
enum class RunTakes { Bot, NoBot, BotAndMode, BotAndOldBot };

struct RunArgs {
  int bot = 0;
  std::string mode;
  bool uiMode = false;
  int oldBot = 0;
  std::string report;  // the report file's name ("" for a run without one)
};

using RunStart = engine::Routine (*)(ServerLogger&, const RunArgs&);

struct RunRow {
  // The switch and, for the one run two switches start, the other one.
  std::array<std::string_view, 2> switches;
  std::string_view name;
  std::string_view report;  // "{mode}" stands for the mode
  RunTakes takes = RunTakes::Bot;
  std::string_view modeDefault;
  bool uiMode = false;
  // The run's routine; empty while this build has no such run.
  RunStart start = nullptr;
  // Work done when the switch is present, before the run starts.
  void (*prepare)(ServerLogger&) = nullptr;
  // False for a row that only prepares (it starts no run).
  bool isRun = true;
};

std::span<const RunRow> RunTable();
RunArgs RunArgsFor(const RunRow& row);

}  // namespace tdw
