// The rules of the event machinery that need no world: the calendar's file and snapshot,
// the schedule's slots and the restart window, the event-quest day, state and rotation, the
// settings file and switches of the switchboard, and the roaming ships' map list.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/events/EventCalendar.h"
#include "game/events/EventQuestManager.h"
#include "game/events/EventSchedule.h"
#include "game/events/RoamingShipEventManager.h"
#include "game/events/ServerEventSwitches.h"
#include "util/DateFormat.h"

namespace tdw {
namespace {

using namespace std::chrono;

// The parse result is dereferenced unchecked, so the text must be a valid UTC time in the form
// used below.
util::SysTime At(const char* iso) { return *util::ParseUtc(iso); }
int64_t Ticks(const char* iso) { return util::ToTicks(At(iso)); }

TEST(EventCalendarRules, TheFileReadsTrimmedWholeNumbersAndTheLastLineOfAKey) {
  const auto ends = ParseEventCalendarFile(
      "winter = 638700000000000000\n"
      "=5\n"
      "nothing here\n"
      "freedom=12.5\n"
      "Freedom=42\r\n"
      "FREEDOM=43\n");
  // Only winter and freedom remain: the lines with no key, no '=' or a fraction are skipped, and
  // the three spellings of freedom share one entry. The carriage return after 42 does not spoil
  // its line, which gives the entry its spelling before 43 replaces the value.
  ASSERT_EQ(ends.entries.size(), 2u);
  EXPECT_EQ(*ends.Find("WINTER"), 638700000000000000);
  EXPECT_EQ(*ends.Find("freedom"), 43) << "a later line replaces an earlier one; a fraction is skipped";
  EXPECT_EQ(ends.entries[1].first, "Freedom") << "the key keeps its first spelling";
  EXPECT_EQ(EventCalendarFileText(ends), "winter=638700000000000000\nFreedom=43\n");
  EXPECT_EQ(EventCalendarFileText({}), "");
}

TEST(EventCalendarRules, TheSnapshotCutsFractionsAndNeverGoesBelowZero) {
  // Ends are kept in ticks of which ten million make a second, so 907'000'000 is 90.7 seconds and
  // is sent as 90. An end one second in the past is sent as 0, not as -1.
  const int64_t now = Ticks("2027-01-15 08:00:00");
  EventKeyMap<int64_t> ends;
  ends.Set("winter", now + 907'000'000);  // 90.7 s
  ends.Set("freedom", now - 10'000'000);  // due
  ends.Set("clash", now + 4'000'000);     // 0.4 s
  EXPECT_EQ(EventCalendarSnapshot(ends, now), "winter=90;freedom=0;clash=0");
  EXPECT_EQ(EventCalendarSnapshot({}, now), "");

  // Entries without a key, without '=' or without a number are skipped one by one and do not spoil
  // the rest. Unlike the file, the snapshot accepts a fraction, as clash=1.5 shows.
  const auto seen = ParseEventCalendarSnapshot("winter=90;freedom=0;=3;bad;x=soon;clash=1.5");
  ASSERT_EQ(seen.entries.size(), 3u);
  EXPECT_EQ(*seen.Find("winter"), 90);
  EXPECT_EQ(*seen.Find("freedom"), 0);
  EXPECT_EQ(*seen.Find("clash"), 1.5);
  EXPECT_TRUE(ParseEventCalendarSnapshot("").empty());
}

TEST(EventCalendarRules, AReplyFailsWhenALineOfItBeginsWithAnExclamationMark) {
  EXPECT_FALSE(EventSwitchReplyFailed("Özgürlük Gemileri DURDURULDU."));
  EXPECT_TRUE(EventSwitchReplyFailed("!Kış Etkinliği: henüz değil"));
  // The first line reports success and only the second one fails, so looking at the first
  // character of the reply would not be enough.
  EXPECT_TRUE(EventSwitchReplyFailed("Hazine Avı DURDURULDU.\n!events.txt could not be saved (x)"));
}

TEST(EventSchedule, SlotsCountFromTheFirstHourInWholeIntervals) {
  struct Case {
    const char* at;
    int firstHour, interval;
    int64_t slot;
  };
  // The slot is the hours since 2000-01-01 00:00 less the first hour, divided by the interval and
  // rounded down. At 03:00 with first hour 1 and interval 2 that is 2 / 2 = 1, and at 00:30 it is
  // -0.5 / 2, which gives -1 and not 0. The last row counts 27 years with 7 leap days plus 14
  // days, at 12 slots a day, and 4 more up to 08:00.
  const Case cases[] = {
      {"2000-01-01 03:00:00", 1, 2, 1},
      {"2000-01-01 02:59:59", 1, 2, 0},
      {"2000-01-01 03:00:00", 0, 0, 3},  // interval 0 counts as 1 hour
      {"2000-01-01 03:00:00", 0, 1, 3},
      {"2000-01-01 00:30:00", 1, 2, -1},  // before the first hour
      {"1999-12-31 20:00:00", 0, 2, -2},
      {"2027-01-15 08:00:00", 0, 2, (27 * 365 + 7 + 14) * 12 + 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EventSchedule::SlotIndexAt(At(c.at), c.firstHour, c.interval), c.slot) << c.at;
    // The way back from slot to time must agree with the index: the moment lies at or after the
    // slot's start and before the start of the next one. An interval of 0 is taken as 1 here too.
    const auto start = EventSchedule::SlotStart(c.slot, c.firstHour, c.interval);
    EXPECT_LE(start, At(c.at)) << c.at;
    EXPECT_GT(start + hours(std::max(1, c.interval)), At(c.at)) << c.at;
  }
}

TEST(EventSchedule, NoRoundStartsInTheMinutesBeforeTheRestartOrTheDelayAfterIt) {
  struct Case {
    const char* at;
    RestartWindowRule rule;
    bool inside;
  };
  // The restart's hour and minute, the minutes closed before it and the seconds closed after it.
  // The start of the window is inside and its end is outside, so a delay of 60 seconds still
  // covers 09:00:59 but not 09:01:00.
  const RestartWindowRule standard{9, 0, 10, 0};
  const Case cases[] = {
      {"2027-01-15 08:49:59", standard, false},
      {"2027-01-15 08:50:00", standard, true},
      {"2027-01-15 08:59:59", standard, true},
      {"2027-01-15 09:00:00", standard, false},  // with no delay the restart moment is outside
      {"2027-01-15 09:00:00", {9, 0, 10, 60}, true},
      {"2027-01-15 09:00:59", {9, 0, 10, 60}, true},
      {"2027-01-15 09:01:00", {9, 0, 10, 60}, false},
      {"2027-01-15 08:55:00", {9, 0, 0, 0}, false},   // no minutes before
      {"2027-01-15 23:55:00", {0, 0, 10, 0}, true},   // tomorrow's restart
      {"2027-01-15 09:25:00", {9, 30, 10, 0}, true},  // the minute counts
  };
  for (const Case& c : cases) EXPECT_EQ(InDailyRestartWindow(At(c.at), c.rule), c.inside) << c.at;
}

TEST(EventQuestRules, TheDayKeySubtractsTheRestartHourAlone) {
  // Nine hours before 08:30 is 23:30 of the previous date, which names the day. The function takes
  // no restart minute, so the day changes on the full hour.
  EXPECT_EQ(EventQuestDayKey(At("2027-01-15 08:30:00"), 9), "2027-01-14");
  EXPECT_EQ(EventQuestDayKey(At("2027-01-15 09:00:00"), 9), "2027-01-15");
  EXPECT_EQ(EventQuestDayKey(At("2027-01-15 00:10:00"), 0), "2027-01-15");
}

TEST(EventQuestRules, TheStateFileReadsOnlyWellFormedLines) {
  const EventQuestState s{"2027-01-15", 3, "event_a;event_b"};
  EXPECT_EQ(EventQuestStateText(s), "Day=2027-01-15\nIndex=3\nQuestId=event_a;event_b\n");
  const auto back = ParseEventQuestState(EventQuestStateText(s));
  EXPECT_EQ(back.day, s.day);
  EXPECT_EQ(back.index, 3);
  EXPECT_EQ(back.questIds, s.questIds);
  EXPECT_EQ(ParseEventQuestState("Day=x\nQuestId=a\n").index, -1) << "a missing Index stays -1";
  EXPECT_EQ(ParseEventQuestState("Index=soon\n").index, 0) << "an Index that does not parse is 0";
  // The lower-case day line does not count as Day, and Day=a=b is dropped whole instead of being
  // cut at the first '='.
  const auto odd = ParseEventQuestState("day=lower\nDay=a=b\nQuestId=q\n");
  EXPECT_EQ(odd.day, "") << "names keep their case and a line needs exactly one '='";
  EXPECT_EQ(odd.questIds, "q");
}

TEST(EventQuestRules, DaysRotateThroughThePoolSkippingWhatCannotBeOffered) {
  const std::vector<std::string> pool{"A", "B", "C", "D", "E"};
  const auto all = [](const std::string&) { return true; };
  // The index is the pool position of the last quest picked and the next pick starts one behind
  // it, so -1 begins at the first entry. After C and D it is 3: the next pick takes E at 4, wraps
  // to A at 0 and returns 0.
  auto pick = PickEventQuests(pool, -1, 2, all, {});
  EXPECT_EQ(pick.ids, (std::vector<std::string>{"A", "B"}));
  pick = PickEventQuests(pool, pick.index, 2, all, {});
  EXPECT_EQ(pick.ids, (std::vector<std::string>{"C", "D"}));
  pick = PickEventQuests(pool, pick.index, 2, all, {});
  EXPECT_EQ(pick.ids, (std::vector<std::string>{"E", "A"}));
  EXPECT_EQ(pick.index, 0);

  EXPECT_EQ(PickEventQuests(pool, -1, 0, all, {}).ids.size(), 1u) << "0 a day still picks one";
  // More quests a day than the pool holds gives each of them once: the walk ends after one full
  // turn.
  EXPECT_EQ(PickEventQuests({"A", "B", "C"}, -1, 5, all, {}).ids, (std::vector<std::string>{"A", "B", "C"}));
  std::vector<std::string> refused;
  // The blank entry is passed over silently, X is refused and reported, and the second A is not
  // offered twice, so the walk goes on to Y.
  const auto some = PickEventQuests({"", "X", "A", "A", "Y", "B"}, -1, 2, [](const std::string& id) { return id != "X"; },
                                    [&](const std::string& id) { refused.push_back(id); });
  EXPECT_EQ(some.ids, (std::vector<std::string>{"A", "Y"}));
  EXPECT_EQ(refused, std::vector<std::string>{"X"});
  // The callback for refused quests may be left empty even when one is refused, and a pool with
  // nothing to offer gives an empty pick.
  EXPECT_TRUE(PickEventQuests({"X"}, -1, 2, [](const std::string&) { return false; }, {}).ids.empty());
}

TEST(EventSwitchRules, TheFileAndTheSwitchesGiveTheSettings) {
  auto s = ParseEventSettings(
      "# the events\n"
      "Freedom = OFF   # a trailing comment\n"
      "=on\n"
      "no equals here\n"
      "  = \n"
      "treasure=on\n"
      "TREASURE = yes\n"
      "marduk # = on\n");
  ASSERT_EQ(s.entries.size(), 2u);
  EXPECT_EQ(*s.Find("freedom"), "OFF");
  EXPECT_EQ(*s.Find("treasure"), "yes") << "the last line of a key wins";
  EXPECT_FALSE(s.Find("marduk")) << "a '=' inside the comment sets nothing";

  // Switches are read in pairs of a dashed key and the word behind it, and they override what the
  // file said. The key's case does not matter, so -FREEDOM changes the freedom entry.
  EXPECT_TRUE(ApplyEventSwitches(s, {"tidewatch", "-FREEDOM", "yes", "-marduk", "on", "-marduk", "off", "-freedom"}));
  EXPECT_EQ(*s.Find("freedom"), "yes") << "a switch as the last argument is ignored";
  EXPECT_EQ(*s.Find("marduk"), "off") << "the last switch wins";
  EventSettings none;
  // The result tells whether a switch was applied. Here -batchmode is no event key and -freedom
  // has no word behind it, so the settings stay empty.
  EXPECT_FALSE(ApplyEventSwitches(none, {"-batchmode", "-freedom"}));
  EXPECT_TRUE(none.empty());
}

TEST(EventSwitchRules, EveryOnAndOffWordAndWhatIsNotUnderstood) {
  for (const char* on : {"on", "1", "true", "yes", "acik", "açık", "evet", " ON ", "Yes"})
    EXPECT_EQ(EventSwitchWord(on), std::optional<bool>(true)) << on;
  for (const char* off : {"off", "0", "false", "no", "kapali", "kapalı", "hayir", "hayır", "KAPALI", "OFF"})
    EXPECT_EQ(EventSwitchWord(off), std::optional<bool>(false)) << off;
  // Invariant lower-casing turns the capital I into a dotted i, which matches neither word.
  for (const char* unknown : {"maybe", "", "AÇIK", "2"}) EXPECT_EQ(EventSwitchWord(unknown), std::nullopt) << unknown;
}

TEST(EventSwitchRules, TheWriteBackReplacesEveryLineOfTheKeyOrAppendsOne) {
  // Both treasure lines are replaced, whatever their case, and the trailing comment goes with the
  // old line. In the last line treasure is the value and the key is blank, so it stays as it is.
  const std::vector<std::string> file{"# events", "treasure = off # for now", "freedom=on", "TREASURE=yes", "=treasure"};
  EXPECT_EQ(RewriteEventSetting(file, "treasure", "on"),
            (std::vector<std::string>{"# events", "treasure = on", "freedom=on", "treasure = on", "=treasure"}));
  EXPECT_EQ(RewriteEventSetting(file, "marduk", "off"),
            (std::vector<std::string>{"# events", "treasure = off # for now", "freedom=on", "TREASURE=yes", "=treasure",
                                      "marduk = off"}));
  EXPECT_EQ(RewriteEventSetting({}, "freedom", "on"), std::vector<std::string>{"freedom = on"});
}

TEST(RoamingShipRules, SpecificMapsSkipBlanksRepeatsAndMalformedEntries) {
  std::vector<std::string> bad;
  // The blank entry is skipped without a report. The others that do not fit reach the callback
  // exactly as written, with their spaces, so that staff can find them in the settings, and the
  // good maps keep the order of the list.
  const auto maps = ParseSpecificMaps({"7/1", " ", " 7 / 1 ", "7-1", "3/2", "a/1", "1/2/3"},
                                      [&](const std::string& e) { bad.push_back(e); });
  EXPECT_EQ(maps, (std::vector<std::pair<int, int>>{{7, 1}, {3, 2}}));
  EXPECT_EQ(bad, (std::vector<std::string>{" 7 / 1 ", "7-1", "a/1", "1/2/3"}));
}

}  // namespace
}  // namespace tdw
