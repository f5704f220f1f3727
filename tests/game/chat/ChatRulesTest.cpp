// The chat's rules as tables: the flood bucket, whispers and commands, the routed cut, the
// sender label and its bare name (no forged staff marker), the ban texts and the ring of
// recent lines.
#include <gtest/gtest.h>

#include "game/chat/ChatRules.h"
#include "util/Text.h"

namespace tdw::ChatRules {
namespace {

// The bucket takes the time as an argument, so the test picks its own seconds and needs no clock.
// The flag due tells the caller whether this refusal should be written to the audit log.
TEST(ChatRules, TheFloodBucketLetsFourThroughThenOneASecondAndAuditsOncePerTenSeconds) {
  FloodBucket b;
  int passed = 0, audits = 0;
  bool due = false;
  // All five calls fall within 0.04 s, too short to earn a token: four pass, and the fifth is
  // refused at 100.04 and starts the 10 s audit window.
  for (int i = 0; i < 5; ++i) {
    passed += b.Allow(100.0 + i * 0.01, &due);
    audits += due;
  }
  EXPECT_EQ(passed, 4);
  EXPECT_EQ(audits, 1);
  EXPECT_TRUE(b.Allow(101.05, &due)) << "one more a second later";
  EXPECT_FALSE(b.Allow(101.1, &due));
  EXPECT_FALSE(due) << "within 10 s of the last audit";
  // Every time here lies before 110.04, where the window opened at 100.04 ends, so no further
  // audit may come due however many calls are refused.
  for (double t = 101.2; t < 110.0; t += 0.1) {
    b.Allow(t, &due);
    audits += due;
  }
  EXPECT_EQ(audits, 1) << "a steady flood is audited once per 10 s";
  bool refused = false;
  // The bucket holds at most four tokens, so five calls at one instant must meet a refusal. At
  // 110.15 the first audit is 10.11 s old, so this refusal is due again.
  for (int i = 0; i < 5 && !refused; ++i) refused = !b.Allow(110.15, &due);
  ASSERT_TRUE(refused);
  EXPECT_TRUE(due) << "more than 10 s after the first audit";
}

TEST(ChatRules, WhispersCommandsAndTheRoutedCut) {
  const struct {
    const char* line;
    bool whisper, command;
  } kinds[] = {{"/W Kaptan hi", true, false}, {"/w Kaptan hi", true, false}, {"/w", false, true},
               {"/whisper Kaptan hi", false, true}, {"/ban 106 spam", false, true}, {"hello /w x", false, false}};
  // The two are exclusive: a slash line is a whisper only with "/w" and a space at its very start,
  // otherwise a command. A "/w" further inside a line means nothing.
  for (const auto& k : kinds) {
    EXPECT_EQ(IsWhisper(k.line), k.whisper) << k.line;
    EXPECT_EQ(IsCommand(k.line), k.command) << k.line;
  }
  const std::string longLine(300, 'a');
  // Trimming comes before the cut; the other way round the two leading spaces would cost two
  // letters.
  EXPECT_EQ(CutForRouting("  " + longLine + "  "), std::string(250, 'a'));
  // 249 ASCII units and a character outside the basic plane (two units): it does not fit.
  EXPECT_EQ(CutForRouting(std::string(249, 'b') + "\xF0\x9F\x98\x80"), std::string(249, 'b'));
  const struct {
    const char* line;
    const char* name;  // nullptr: the usage reply
    const char* rest;
  } whispers[] = {{"/w Kaptan hi there", "Kaptan", "hi there"}, {"/w  Kaptan hi", nullptr, nullptr},
                  {"/w Kaptan", nullptr, nullptr},           {"/w Kaptan  ", nullptr, nullptr},
                  {"/W kaptan  hi ", "kaptan", "hi"}};
  // The name ends at the first space after "/w ", so a doubled space gives an empty name and no
  // result. A message of spaces alone counts as missing, and the name keeps the case it was typed
  // in.
  for (const auto& w : whispers) {
    SCOPED_TRACE(w.line);
    auto parts = SplitWhisper(w.line);
    ASSERT_EQ(parts.has_value(), w.name != nullptr);
    if (parts) {
      EXPECT_EQ(parts->name, w.name);
      EXPECT_EQ(parts->rest, w.rest);
    }
  }
}

TEST(ChatRules, LabelsAndTheirBareNames) {
  const struct {
    const char* name;
    StaffRole role;
    const char* tag;
    int account;
    const char* label;
  } labels[] = {
      {"Kaptan", StaffRole::Player, "ABC", 106, "106_[ABC] Kaptan"},
      {"Kaptan", StaffRole::Admin, "ABC", 106, "[ABC] [ADMIN] Kaptan"},
      {"Kaptan", StaffRole::Moderator, "ABC", 106, "[ABC] [MOD] Kaptan"},
      {"Kaptan", StaffRole::Admin, "", 106, "[ADMIN] Kaptan"},
      {"Kaptan", StaffRole::Player, "", 0, "Kaptan"},
      // Tags that would pass for staff or brackets are left out.
      {"Kaptan", StaffRole::Player, "mod", 106, "106_Kaptan"},
      {"Kaptan", StaffRole::Player, "Admin", 106, "106_Kaptan"},
      {"Kaptan", StaffRole::Player, "A]B", 106, "106_Kaptan"},
      {"Kaptan", StaffRole::Player, "[X", 106, "106_Kaptan"},
      {"Kaptan", StaffRole::Player, "MODS", 106, "106_[MODS] Kaptan"},
  };
  // Each label is also taken back to its bare name, so the two functions must change together.
  // Staff labels carry no account number, nor does account 0. A tag is dropped if it equals a
  // staff word in any case or holds a bracket; "MODS" only begins like one and stays.
  for (const auto& l : labels) {
    EXPECT_EQ(SenderLabel(l.name, l.role, l.tag, l.account), l.label);
    EXPECT_EQ(StripTags(l.label), "Kaptan") << l.label;
  }
  const struct {
    const char* label;
    const char* bare;
  } strips[] = {{"", ""},          {"  ", ""},       {"_Kaptan", "_Kaptan"}, {"12a_Kaptan", "12a_Kaptan"},
                {"7_Kap_tan", "Kap_tan"}, {"[ABC] ", "[ABC]"}, {"Ka] ptan", "Ka] ptan"},
                {"[A] Ka] ptan", "ptan"}};
  // A leading number goes only if it is all digits up to the first underscore: "7_Kap_tan" loses
  // "7_", "12a_Kaptan" stays. A label that opens with a bracket is cut after its last "] ", so
  // "[A] Ka] ptan" leaves "ptan"; with nothing behind the bracket it is kept.
  for (const auto& s : strips) EXPECT_EQ(StripTags(s.label), s.bare) << "'" << s.label << "'";
}

TEST(ChatRules, BanTextsAndPlaces) {
  // Whole units, rounded down: 1439 minutes are 23 hours, and from 1440 on days are counted. Zero
  // and negative minutes mean no ban.
  const std::pair<int, const char*> bans[] = {{0, "ban yok (yetkili)"}, {-5, "ban yok (yetkili)"}, {60, "1 saat"},
                                              {1439, "23 saat"},         {1440, "1 gün"},          {10080, "7 gün"}};
  for (auto [minutes, text] : bans) EXPECT_EQ(BanText(minutes), text) << minutes;
  EXPECT_EQ(PlaceOfLine(2, true), "filo");
  EXPECT_EQ(PlaceOfLine(0, true), "fısıltı");
  EXPECT_EQ(PlaceOfLine(3, false), "kanal 3");
}

TEST(ChatRules, TheRingKeeps300AndDeletesNewestFirstPerChannel) {
  MessageRing ring;
  EXPECT_EQ(ring.Track(0, 0), 1);
  EXPECT_TRUE(ring.records().empty()) << "account 0 takes an id and is not tracked";
  // Id 1 went to the untracked line, so these take ids 2 to 301 and fill the ring exactly.
  for (int i = 0; i < 300; ++i) ring.Track(5, 3);
  EXPECT_EQ(ring.records().size(), 300u);
  EXPECT_EQ(ring.records().front().id, 2);
  ring.Track(6, 0);
  EXPECT_EQ(ring.records().size(), 300u);
  EXPECT_EQ(ring.records().front().id, 3) << "the 301st line removes the oldest";
  // Ids 303 to 306. Account 7 has d, b and a from newest to oldest; channel 0 leads because d is
  // the newest, and c belongs to another account.
  const int64_t a = ring.Track(7, 0), b = ring.Track(7, 2), c = ring.Track(9, 0), d = ring.Track(7, 0);
  (void)c;
  const auto recent = ring.Recent(7, 3);
  ASSERT_EQ(recent.size(), 2u);
  EXPECT_EQ(recent[0], (std::pair<int32_t, std::vector<int64_t>>{0, {d, a}}));
  EXPECT_EQ(recent[1], (std::pair<int32_t, std::vector<int64_t>>{2, {b}}));
  EXPECT_EQ(ring.Recent(7, 3), recent) << "a repeat finds the same lines";
  EXPECT_TRUE(ring.Recent(7, 0).empty());
  EXPECT_TRUE(ring.Recent(0, 5).empty());
  // Asking for more lines than the account has returns those there are, still grouped in two
  // channels.
  EXPECT_EQ(ring.Recent(7, 50).size(), 2u);
}

TEST(ChatRules, ActiveCodesAreTrimmedUpperCasedKeptOnceAndExpiredOnesLeftOut) {
  const auto now = std::chrono::system_clock::time_point{std::chrono::seconds(1800000000)};  // 2027-01-15 08:00 UTC
  // Codes keep the order of the table. An expiry one minute before now drops a code, one minute
  // after keeps it, and an empty or unreadable date counts as no expiry.
  EXPECT_EQ(ActiveCodesList({{"abc", ""}, {" ABC", "2099-01-01"}, {"  ", ""}, {"old", "2027-01-15 07:59"},
                             {"fresh", "2027-01-15 08:01"}, {"forever", "not a date"}},
                            now),
            "ABC, FRESH, FOREVER");
  EXPECT_EQ(ActiveCodesList({}, now), "");
  EXPECT_EQ(ActiveCodesList({{"old", "2020-01-01"}}, now), "");
}

}  // namespace
}  // namespace tdw::ChatRules
