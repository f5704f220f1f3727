// Every staff command line against a recording set of staff operations: what is called with
// which arguments, and what the staff member is answered.
#include "game/chat/ChatStaffCommands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdw {
namespace {

// Stands in for the server's staff operations and writes each call with its arguments as one
// string, so a table row can state the whole expected call. Nothing is carried out.
struct Recorder final : ChatStaffCommandTarget {
  std::vector<std::string> calls;
  // The brackets make the exact extent of the reason visible, stray spaces included.
  void Kick(int a, const std::string& r) override { calls.push_back("kick " + std::to_string(a) + " [" + r + "]"); }
  void Mute(int a, int m, const std::string& r) override {
    calls.push_back("mute " + std::to_string(a) + " " + std::to_string(m) + " [" + r + "]");
  }
  void Unmute(int a) override { calls.push_back("unmute " + std::to_string(a)); }
  void Ban(int a, int m, const std::string& r) override {
    calls.push_back("ban " + std::to_string(a) + " " + std::to_string(m) + " [" + r + "]");
  }
  void DeleteRecentMessages(int a, int c) override {
    calls.push_back("delmsg " + std::to_string(a) + " " + std::to_string(c));
  }
  void Unban(int a) override { calls.push_back("unban " + std::to_string(a)); }
  void SetSelfGod(bool on) override { calls.push_back(on ? "god on" : "god off"); }
  void RestartServer(int s) override { calls.push_back("restart " + std::to_string(s)); }
  void CancelRestart() override { calls.push_back("cancelrestart"); }
  // std::to_string prints six decimals, which is why the table expects "speed 1.500000".
  void SetSelfSpeed(float m) override { calls.push_back("speed " + std::to_string(m)); }
  void SpawnNpc(const std::string& q, int c) override { calls.push_back("npc [" + q + "] " + std::to_string(c)); }
};

constexpr const char* kAdminRequired = "<color=#FF5555>Bu komut için Admin yetkisi gerekli.</color>";

// Kick, ban, unban, god, restart, cancelrestart, speed and npc need the admin flag; mute, unmute
// and delmsg work without it. A refused or misspelt use of a known command still counts as
// handled, because it was answered. An unknown command or a blank line returns false with no call
// and no reply, which leaves the answer to the caller.
TEST(ChatStaffCommands, EveryCommandLine) {
  // The word after the account is used up as the duration even if it is unreadable: "/mute 106
  // abc" mutes for 30 minutes and "/ban 106 spam" bans without end, both with the reason
  // "Belirtilmedi". A number at the end of /npc is the count, but a lone "5" is the name. /god
  // without a word switches on, and a word it does not know switches off.
  const struct {
    const char* line;
    bool admin;
    bool handled;
    // For bans, 0 minutes means permanent, while a mute has a minimum of one minute: "/mute 106 0"
    // becomes 1.
    const char* call;   // "" for none
    const char* reply;  // a part of the reply, "" for none
  } cases[] = {
      {"/kick 106 spam", false, true, "", kAdminRequired},
      {"/unban 106", false, true, "", kAdminRequired},
      {"/ban 106", false, true, "", kAdminRequired},
      {"/god", false, true, "", kAdminRequired},
      {"/restart 600", false, true, "", kAdminRequired},
      {"/cancelrestart", false, true, "", kAdminRequired},
      {"/speed 2", false, true, "", kAdminRequired},
      {"/npc Quintor", false, true, "", kAdminRequired},
      {"/kick", true, true, "", "Kullanım: /kick AccountID Sebep"},
      {"/KICK 106 spam bot", true, true, "kick 106 [spam bot]", ""},
      {"/kick 106", true, true, "kick 106 [Belirtilmedi]", ""},
      {"/kick x", true, true, "", "Kullanım: /kick"},
      {"/mute 106", false, true, "", "Kullanım: /mute"},
      {"/mute 106 abc", false, true, "mute 106 30 [Belirtilmedi]", ""},
      {"/mute 106 0", false, true, "mute 106 1 [Belirtilmedi]", ""},
      {"/mute 106 2h flood", false, true, "mute 106 120 [flood]", ""},
      {"/mute 106 60 küfür ve   hakaret", false, true, "mute 106 60 [küfür ve   hakaret]", ""},
      {"/unmute 106", false, true, "unmute 106", ""},
      {"/unmute", false, true, "", "Kullanım: /unmute"},
      {"/ban 106", true, true, "ban 106 0 [Belirtilmedi]", ""},
      {"/ban 106 perm", true, true, "ban 106 0 [Belirtilmedi]", ""},
      {"/ban 106 3d spam", true, true, "ban 106 4320 [spam]", ""},
      {"/ban 106 spam", true, true, "ban 106 0 [Belirtilmedi]", ""},
      {"/ban abc", true, true, "", "Kullanım: /ban"},
      {"/delmsg 106", false, true, "delmsg 106 1", ""},
      {"/delmsg 106 x", false, true, "delmsg 106 1", ""},
      {"/delmsg 106 80", false, true, "delmsg 106 80", ""},
      {"/delmsg", false, true, "", "Kullanım: /delmsg"},
      {"/unban 106", true, true, "unban 106", ""},
      {"/god", true, true, "god on", ""},
      {"/god on", true, true, "god on", ""},
      {"/god TRUE", true, true, "god on", ""},
      {"/god 0", true, true, "god off", ""},
      {"/god maybe", true, true, "god off", ""},
      {"/restart 600", true, true, "restart 600", ""},
      {"/restart soon", true, true, "", "Kullanım: /restart"},
      {"/cancelrestart", true, true, "cancelrestart", ""},
      {"/speed 1,5", true, true, "speed 1.500000", ""},
      {"/speed 2e0", true, true, "speed 2.000000", ""},
      {"/speed nan", true, true, "", "Kullanım: /speed"},
      {"/speed -Infinity", true, true, "", "Kullanım: /speed"},
      {"/speed", true, true, "", "Kullanım: /speed"},
      {"/npc Admiral Quintor", true, true, "npc [Admiral Quintor] 1", ""},
      {"/npc Quintor 5", true, true, "npc [Quintor] 5", ""},
      {"/npc 5", true, true, "npc [5] 1", ""},
      {"/npc", true, true, "", "Kullanım: /npc"},
      {"/foo", true, false, "", ""},
      {"/foo 1 2", false, false, "", ""},
      {"   ", true, false, "", ""},
  };
  for (const auto& c : cases) {
    // A fresh recorder and reply list per row, so the counts below belong to this line alone.
    Recorder rec;
    std::vector<std::string> replies;
    const bool handled =
        ChatStaffCommands::TryHandle(c.line, c.admin, rec, [&](const std::string& r) { replies.push_back(r); });
    EXPECT_EQ(handled, c.handled) << c.line;
    // Tests the first character: an empty string in the table means that no operation may be
    // called, not that the check is skipped.
    if (*c.call) {
      ASSERT_EQ(rec.calls.size(), 1u) << c.line;
      EXPECT_EQ(rec.calls[0], c.call) << c.line;
    } else {
      EXPECT_TRUE(rec.calls.empty()) << c.line << ": " << (rec.calls.empty() ? "" : rec.calls[0]);
    }
    if (*c.reply) {
      // Exactly one reply is allowed, and the row needs to give only a part of it, such as the
      // start of the usage text.
      ASSERT_EQ(replies.size(), 1u) << c.line;
      EXPECT_NE(replies[0].find(c.reply), std::string::npos) << c.line << ": " << replies[0];
    } else {
      EXPECT_TRUE(replies.empty()) << c.line;
    }
  }
}

// The second argument is the fallback for unreadable text, the third says whether a permanent
// duration may be given. Only with that flag do "0", "perm" and "süresiz" return 0; without it "0"
// is raised to 1 and "perm" falls back to 30.
TEST(ChatStaffCommands, Durations) {
  // A bare number counts minutes, h hours, and d or g days: "3d" is 3 * 1440 = 4320. "999d" would
  // be 1438560 and is capped at 525600, which is 365 days, and "-5h" is raised to 1. A number too
  // large for a 32-bit int is treated as unreadable and gives the fallback, not the cap.
  const struct {
    const char* text;
    bool permanent;
    int minutes;
  } cases[] = {
      {"60", false, 60},    {"60m", false, 60},     {"2h", false, 120},     {"3d", false, 4320},
      {"3g", false, 4320},  {"0", false, 1},        {"0", true, 0},         {"999d", false, 525600},
      {" PERM ", true, 0},  {"süresiz", true, 0},   {"perm", false, 30},    {"abc", false, 30},
      {"", false, 30},      {"-5h", false, 1},      {"99999999999", false, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ChatStaffCommands::ParseDurationMinutes(c.text, 30, c.permanent), c.minutes) << c.text;
}

}  // namespace
}  // namespace tdw
