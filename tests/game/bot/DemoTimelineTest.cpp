// The lines of a film's timeline and the texts of its completion file, as the people who cut
// the film read them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/panels/bot/DemoTimeline.h"
#include "support/TempDir.h"

namespace tdw {
namespace {

TEST(DemoTimeline, LinesHaveTheirMembersInOrderAndTheirNumberForms) {
  struct Case {
    std::string line, golden;
  };
  // Times have three decimals and are rounded, so 0.0004 gives 0.000 and 61.9996 gives 62.000.
  // Durations and zoom carry no padding: 4 stays 4 and 5.5 stays 5.5. Text outside ASCII stays as
  // UTF-8 bytes, while quotes get a backslash.
  const Case cases[] = {
      {DemoTimeline::MetaLine(0.0004, 1920, 1080), R"({"t":0.000,"type":"meta","w":1920,"h":1080})"},
      {DemoTimeline::CaptionLine(12.345, 4, "Every trophy is earned in battle."),
       R"({"t":12.345,"type":"caption","dur":4,"text":"Every trophy is earned in battle."})"},
      {DemoTimeline::CaptionLine(3, 5.5, "Drag it onto a \"slot\" — of its own shelf…"),
       "{\"t\":3.000,\"type\":\"caption\",\"dur\":5.5,\"text\":\"Drag it onto a \\\"slot\\\" \xE2\x80\x94 of its own "
       "shelf\xE2\x80\xA6\"}"},
      {DemoTimeline::FocusLine(7.25, 3.2, 1.5, 10, 20, 300, 140),
       R"({"t":7.250,"type":"focus","dur":3.2,"zoom":1.5,"x":10,"y":20,"w":300,"h":140})"},
      {DemoTimeline::MarkLine(61.9996, "end"), R"({"t":62.000,"type":"end"})"},
      {DemoTimeline::MarkLine(1, "cmd_bonusmap"), R"({"t":1.000,"type":"cmd_bonusmap"})"},
  };
  // Compared as text, because parsing the JSON would hide the order of members and the form of the
  // numbers.
  for (const auto& c : cases) EXPECT_EQ(c.line, c.golden);
}

TEST(DemoTimeline, EveryLineOfTheFileIsJson) {
  test::TempDir dir;
  // The "film" folder does not exist in the fresh directory, so Open has to create it.
  const auto path = dir.path() / "film" / "timeline.jsonl";
  {
    DemoTimeline t;
    ASSERT_TRUE(t.Open(path));
    t.Meta(0, 1280, 720);
    t.Caption(1, 4, "a back\\slash, a \"quote\" and a tab\t");
    // JSON allows no raw control character in a string, and 0xC3 opens a two-byte UTF-8 sequence
    // that the space after it does not complete. The parser below throws on either one if it
    // reaches the file unchanged.
    t.Caption(2, 3.2, std::string("a control \x01 and a broken \xC3 byte"));
    t.Focus(3, 2, 1.25, 0, 0, 10, 10);
    t.Mark(4, "end");
    t.Close();
    t.Mark(5, "after close");  // nothing
  }
  std::ifstream in(path, std::ios::binary);
  std::vector<nlohmann::json> lines;
  for (std::string l; std::getline(in, l);) {
    ASSERT_NO_THROW(lines.push_back(nlohmann::json::parse(l))) << l;
  }
  // Meta, two captions, focus and one mark make five; a sixth would be the mark made after Close.
  // This is an ASSERT because the checks below index into the vector.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1]["text"], "a back\\slash, a \"quote\" and a tab\t");
  EXPECT_EQ(lines[3]["zoom"], 1.25);
  EXPECT_EQ(lines[4]["type"], "end");
}

TEST(DemoTimeline, DoneTextsHaveNoLineEnd) {
  EXPECT_EQ(DemoDone::Frames(1234), "ok frames=1234");
  EXPECT_EQ(DemoDone::ClashFrames(1800, true), "ok frames=1800 sword=True");
  EXPECT_EQ(DemoDone::ClashFrames(0, false), "ok frames=0 sword=False");
  EXPECT_EQ(DemoDone::ModeFrames(90), "ok-mode frames=90");
  EXPECT_EQ(DemoDone::DumpOk, "dump ok");

  test::TempDir dir;
  const auto video = dir.path() / "raw.mp4";
  // The file holds only the word "video", so completion depends on the status and on the file
  // being there, not on a playable format.
  test::WriteText(video, "video");
  EXPECT_TRUE(WriteRecordingCompletion(dir.path(), video, 0, DemoDone::Frames(7)));
  EXPECT_EQ(test::ReadText(dir.path() / "done.txt"), "ok frames=7");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "failed.txt"));

  test::TempDir empty;
  EXPECT_FALSE(WriteRecordingCompletion(empty.path(), empty.path() / "raw.mp4", 0, DemoDone::Frames(7)))
      << "status 0 without a video is no finished recording";
  // Just one of the two files may appear, so a reader who finds done.txt can take the recording as
  // finished.
  EXPECT_FALSE(std::filesystem::exists(empty.path() / "done.txt"));
  EXPECT_TRUE(std::filesystem::exists(empty.path() / "failed.txt"));
}

}  // namespace
}  // namespace tdw
