// The chat window on a headless HUD: the composed markup of player lines (badges, tags, staff,
// escaping), time marks, where system and whisper lines go, deleting, the ban lock, the keys,
// the resize handle with its limits, tabs and stored sizes, and a picture of the window.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "game/panels/HudRigs.h"
#include "game/panels/chat/ChatHistory.h"
#include "game/panels/chat/ChatPanelResizer.h"
#include "game/panels/chat/ChatPanelUI.h"
#include "game/panels/chat/ChatTextSelection.h"
#include "render/Input.h"
#include "ui/Button.h"
#include "ui/InputField.h"
#include "ui/RectTransform.h"
#include "ui/RichText.h"
#include "ui/Text.h"
#include "util/DateFormat.h"
#include "util/Text.h"

namespace tdw {
namespace {

using ui::RectTransform;

// Milliseconds since 1970: 1,800,000,000 seconds are 20,833 days and 28,800 seconds, which is
// 08:00 UTC. The hour shown depends on the machine's time zone, so the tests format it with
// FormatLocal and never write it out.
constexpr int64_t kNoonMs = 1'800'000'000'000;  // a fixed UTC moment

// A HUD with its chat panel, on a stopped clock. p points into the world that hud holds, so it is
// good only as long as the rig lives.
struct ChatRig {
  test::HudWorld hud;
  ChatPanelUI* p = nullptr;
  // By default each rig gets a new directory, so window sizes stored by one test do not reach
  // another. Passing the same dir to two rigs in turn plays a restart.
  explicit ChatRig(bool graphics = false, std::shared_ptr<test::TempDir> dir = std::make_shared<test::TempDir>())
      : hud(graphics, std::move(dir)) {
    // The clock is fixed before the HUD is built, so everything that reads the time from then on
    // gets kNoonMs and a line's time mark can be compared exactly.
    hud.w().utc().SetFixed(util::SysTime{std::chrono::milliseconds(kNoonMs)});
    hud.Build();
    p = ChatPanelUI::Find(hud.w());
    hud.Step();
  }
  engine::World& w() { return hud.w(); }
  // Runs a panel call with the world current.
  template <typename F>
  void Do(F&& f) {
    // Calls such as ChatHistory::Ensure() and ChatTextSelection::ActiveSelection() take no world
    // and rely on the current one, so they too have to run inside Do.
    engine::World::Scope s(w());
    f();
  }
  // The markup of the lines in the open list, top child first. A removed line can still be among
  // the children until a later step, so destroyed ones are skipped; this lets tests read the list
  // right after a change.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (auto* child : p->messageContent->Owner()->children())
      if (auto* t = child->GetComponent<ui::Text>(); t && !child->Destroyed()) out.push_back(t->text);
    return out;
  }
  ChatHistory& History() { return *w().FindObjectOfType<ChatHistory>(true); }
  ChatPanelResizer* Resizer() { return p->root->GetComponentInChildren<ChatPanelResizer>(true); }
  RectTransform* Window() { return RectTransform::Of(p->root.Get()); }
};

// A sender text is read as an optional digit badge, bracketed tags and a name. The link carries
// the bare name only: "12345_[ABC] Bob" links to "Bob", while badge and tag stay visible in front
// of it.
TEST(ChatPanel, SenderTextsSplitIntoBadgesTagsAndNames) {
  struct Case {
    const char* sender;
    const char* markup;  // composed line for the message "hi" without a time
  };
  // A staff tag sets the color of the name as well, #FF9900 for [ADMIN] and #FF4444 for [MOD], in
  // place of the usual #4FC3F7. It also moves to the front: "[SEA] [MOD] Max" is shown as "[MOD]
  // [SEA] Max".
  const Case cases[] = {
      {"12345_[ABC] Bob",
       "<link=\"Bob\"><color=#4FC3F7>12345_</color><color=#FFD700>[ABC]</color> <color=#4FC3F7>Bob</color></link>: hi"},
      {"[ADMIN] Ann", "<link=\"Ann\"><color=#FF9900>[ADMIN]</color> <color=#FF9900>Ann</color></link>: hi"},
      {"[SEA] [MOD] Max",
       "<link=\"Max\"><color=#FF4444>[MOD]</color> <color=#FFD700>[SEA]</color> <color=#FF4444>Max</color></link>: hi"},
      {"77_Kim", "<link=\"Kim\"><color=#4FC3F7>77_</color><color=#4FC3F7>Kim</color></link>: hi"},
      // An account name with underscores of its own: the badge ends at the first one.
      {"1_kaptan_ana", "<link=\"kaptan_ana\"><color=#4FC3F7>1_</color><color=#4FC3F7>kaptan_ana</color></link>: hi"},
      // Not all digits before the first underscore, or nothing before it: the whole text is the name.
      {"12a_Bob", "<link=\"12a_Bob\"><color=#4FC3F7>12a_Bob</color></link>: hi"},
      {"_Bob", "<link=\"_Bob\"><color=#4FC3F7>_Bob</color></link>: hi"},
  };
  for (const Case& c : cases) EXPECT_EQ(ChatPanelUI::ComposePlayerLine(c.sender, "hi", 0), c.markup) << c.sender;
}

TEST(ChatPanel, TypedMarkupShowsAsItStandsAndForgesNothing) {
  const std::string typed = "<color=#FF0000>red</color></link>[ADMIN] <link=\"x\">y</link>";
  // The sender is hostile to the markup too: badge "9_", a tag holding <b> and a name starting
  // with <i>. All of it must come out as plain characters, just like the message.
  const std::string line = ChatPanelUI::ComposePlayerLine("9_[<b>] <i>Eve", typed, 0);
  ui::ParsedText parsed = ui::RichText::Parse(line, {}, true);
  ASSERT_EQ(parsed.links.size(), 1u) << "only the name's link";
  EXPECT_EQ(ui::RichText::StripTags(line), "9_[<b>] <i>Eve: " + typed);
  // The typed text keeps the line's own style: no link, no red, no bold.
  const int after = static_cast<int>(ui::RichText::StripTags(line).find(": "));
  for (const ui::StyledChar& ch : parsed.chars) {
    // The first ": " is the one after the name. For this sender the colon is character 14, so the
    // checks begin with the space at 15. The text is plain ASCII, so byte offsets and character
    // numbers agree.
    if (ch.sourceIndex <= after) continue;
    EXPECT_EQ(parsed.styles[ch.style].link, -1);
    EXPECT_EQ(parsed.styles[ch.style].color, parsed.styles[0].color);
  }
}

TEST(ChatPanel, WhisperLinesLinkTheBareNameAndForgeNothing) {
  // The closing tag in odd case with a space inside tries to end the no-parse span early. If it
  // did, the bold tag after it would take effect and the last check on the styles would fail.
  const std::string typed = "</NoParse ><b>bold</b></link>";
  const std::string got = ChatPanelUI::ComposeWhisperLine("106_[A\"B] <i>Kap\"tan", typed, false);
  ui::ParsedText parsed = ui::RichText::Parse(got, {}, true);
  ASSERT_EQ(parsed.links.size(), 1u) << "only the name's link";
  // Badge and tag are dropped, then the characters <, > and the quote are taken out of the name,
  // which leaves iKaptan. The visible text keeps them all, as the next check shows.
  EXPECT_EQ(parsed.links[0], "iKaptan") << "the bare name without what could end its quotes or tag";
  EXPECT_EQ(ui::RichText::StripTags(got), "106_[A\"B] <i>Kap\"tan sana fısıldadı: " + typed);
  for (const ui::StyledChar& ch : parsed.chars) EXPECT_FALSE(parsed.styles[ch.style].bold);
  // The last argument picks the wording: true for a whisper the player sent, false for one
  // received. The message itself stands after the closing color tag, so it keeps the line's own
  // color.
  const std::string sent = ChatPanelUI::ComposeWhisperLine("Kaptan", "hi", true);
  EXPECT_EQ(sent, "<color=#C85CFF><link=\"Kaptan\"><color=#4FC3F7>Kaptan</color></link> oyuncusuna fısıldadın:</color> hi");
}

TEST(ChatPanel, TimeMarksAreLocalHoursAndMinutesAtReducedSize) {
  EXPECT_EQ(ChatPanelUI::TimePrefix(0), "");
  EXPECT_EQ(ChatPanelUI::TimePrefix(-5), "");
  const std::string hm = util::FormatLocal(util::SysTime{std::chrono::milliseconds(kNoonMs)}, "HH:mm");
  EXPECT_EQ(ChatPanelUI::TimePrefix(kNoonMs), "<color=#FFFFFF><size=82%>" + hm + "</size></color> ");

  ChatRig r;
  r.Do([&] {
    r.p->Show();
    // The arguments after the text are channel, message id and send time. Time 0 is replaced by
    // the current time here, unlike in ComposePlayerLine, where 0 leaves the time mark out.
    r.p->AddMessage("5_Ann", "now", 0, 1, 0);
    r.p->AddSystemMessage("Sunucu duyurusu");
    r.p->AddWhisperMessage("<link=\"Bob\">Bob</link> fısıldadı: selam");
  });
  auto& general = r.History().General;
  ASSERT_EQ(general.size(), 3u);
  EXPECT_EQ(general[0].sentAtMs, kNoonMs) << "a line sent with time 0 gets the current time";
  EXPECT_EQ(general[1].sentAtMs, 0) << "system lines carry no time";
  EXPECT_EQ(general[2].sentAtMs, kNoonMs) << "whispers keep their arrival";
  auto lines = r.Lines();
  ASSERT_EQ(lines.size(), 3u);
  // rfind with start position 0 can match only at the beginning, so this checks that the line
  // starts with the time mark.
  EXPECT_EQ(lines[0].rfind(ChatPanelUI::TimePrefix(kNoonMs), 0), 0u);
  EXPECT_EQ(lines[1], "Sunucu duyurusu");
  // AddWhisperMessage takes its text as finished markup, so names and typed text have to be
  // escaped before the call, as ComposeWhisperLine does.
  EXPECT_EQ(lines[2], ChatPanelUI::TimePrefix(kNoonMs) + "<link=\"Bob\">Bob</link> fısıldadı: selam")
      << "whisper notices keep the game's markup";
}

TEST(ChatPanel, LinesGoToTheirChannelsAndSystemLinesOnlyToGeneral) {
  ChatRig r;
  r.Do([&] {
    r.p->Show();
    r.p->SetChannel(2);
    r.p->AddSystemMessage("duyuru");
    r.p->AddMessage("8_Ann", "to fleet", 1, 2, kNoonMs);
  });
  EXPECT_EQ(r.Lines().size(), 1u) << "the system line shows in the open guild list; the fleet line is only stored";
  EXPECT_TRUE(r.History().Guild.empty());
  ASSERT_EQ(r.History().Fleet.size(), 1u);
  // Switching the channel fills the list again from that channel's history. The system line went
  // into General only, so it turns up here and is gone once the guild channel is opened again.
  r.Do([&] { r.p->SetChannel(0); });
  ASSERT_EQ(r.Lines().size(), 1u);
  EXPECT_EQ(r.Lines()[0], "duyuru");
  r.Do([&] { r.p->SetChannel(2); });
  EXPECT_TRUE(r.Lines().empty()) << "kept only in the general channel";
  r.Do([&] { r.p->SetChannel(1); });
  ASSERT_EQ(r.Lines().size(), 1u);
  EXPECT_NE(r.Lines()[0].find("to fleet"), std::string::npos);
  // Channel numbers other than 0, 1 and 3 are the guild's.
  r.Do([&] { r.p->AddMessage("8_Ann", "odd", 7, 3, kNoonMs); });
  EXPECT_EQ(r.History().Guild.size(), 1u);
}

TEST(ChatPanel, DeletingAndTheBanLock) {
  ChatRig r;
  r.Do([&] {
    r.p->Show();
    r.p->AddMessage("1_A", "one", 0, 11, kNoonMs);
    r.p->AddMessage("1_A", "two", 0, 12, kNoonMs);
    r.p->AddSystemMessage("sys");
  });
  const std::vector<int64_t> unknown{99, 100}, none, zero{0}, eleven{11};
  r.Do([&] {
    r.p->RemoveMessages(0, unknown);
    r.p->RemoveMessages(0, none);
    // The system line was added without an id, so an id of 0 in a delete request must not take it,
    // or any other line, out.
    r.p->RemoveMessages(0, zero);
  });
  EXPECT_EQ(r.History().General.size(), 3u) << "unknown ids, no ids and id 0 delete nothing";
  EXPECT_EQ(r.Lines().size(), 3u);
  // The line has to leave both the history and the open list; otherwise it would stay visible or
  // come back at the next channel switch.
  r.Do([&] { r.p->RemoveMessages(0, eleven); });
  ASSERT_EQ(r.Lines().size(), 2u);
  EXPECT_NE(r.Lines()[0].find("two"), std::string::npos);

  // The half-typed text is set before the lock to show that it is emptied, and the three lines
  // come after it to show that they are dropped. Only the ban text remains, in the list and in
  // General.
  r.Do([&] {
    r.p->inputField->SetText("half typed");
    r.p->ShowBanLockScreen("Yasaklandın.");
    r.p->AddMessage("1_A", "after", 0, 13, kNoonMs);
    r.p->AddSystemMessage("after");
    r.p->AddWhisperMessage("after");
  });
  ASSERT_EQ(r.Lines().size(), 1u);
  EXPECT_EQ(r.Lines()[0], "Yasaklandın.");
  EXPECT_EQ(r.History().General.size(), 1u);
  EXPECT_TRUE(r.History().Fleet.empty());
  EXPECT_EQ(r.p->inputField->text(), "");
  EXPECT_FALSE(r.p->inputField->interactable);
  r.Do([&] { r.p->Hide(); r.p->Show(); });
  EXPECT_FALSE(r.p->inputField->isFocused()) << "the input stays locked";
}

TEST(ChatPanel, ReturnGivesTheInputTheKeyboardAndControlCCopiesTheSelection) {
  ChatRig r;
  r.Do([&] {
    r.p->Show();
    r.p->AddMessage("3_Ann", "copy me", 0, 1, 0);
    // The input is left first, so that the focus seen later can only come from the Return key.
    r.p->inputField->DeactivateInputField();
  });
  r.hud.Step();
  EXPECT_FALSE(r.p->inputField->isFocused());
  render::Input::Of(r.w()).QueueKey(render::Key::Return, true);
  r.hud.Step();
  render::Input::Of(r.w()).QueueKey(render::Key::Return, false);
  r.hud.Step();
  EXPECT_TRUE(r.p->inputField->isFocused());

  // Select "copy" on the line ("Ann: " comes first), leave the input and press Control+C.
  auto* line = r.p->messageContent->Owner()->children().at(0)->GetComponent<ChatTextSelection>();
  ASSERT_NE(line, nullptr);
  r.Do([&] {
    // With both ends included, 8 to 5 covers characters 5, 6, 7 and 8, four in all, which is the
    // substr(5, 4) compared below.
    line->Select(8, 5);  // from right to left, both ends included
    r.p->inputField->DeactivateInputField();
    ui::Clipboard::Set(r.w(), "old");
  });
  // Both keys are queued before one step, so C goes down while Control is held. The input was left
  // beforehand, so the shortcut acts on the selected line and replaces "old".
  render::Input::Of(r.w()).QueueKey(render::Key::LeftControl, true);
  render::Input::Of(r.w()).QueueKey(render::Key::C, true);
  r.hud.Step();
  // The time mark is part of the line's plain text: "HH:mm Ann: copy me".
  const std::string plain = ui::RichText::StripTags(r.Lines()[0]);
  EXPECT_EQ(ui::Clipboard::Get(r.w()), plain.substr(5, 4));
}

TEST(ChatPanel, ADragHighlightsTheInclusiveRangeUntilItsLineIsPressedAgain) {
  ChatRig r;
  r.Do([&] {
    r.p->Show();
    r.p->AddMessage("3_Ann", "a<b", 0, 1, 0);
    r.p->AddMessage("4_Bob", "second", 0, 2, 0);
  });
  auto lineAt = [&](size_t i) {
    return r.p->messageContent->Owner()->children().at(i)->GetComponent<ChatTextSelection>();
  };
  ChatTextSelection* first = lineAt(0);
  ChatTextSelection* second = lineAt(1);
  const std::string saved = r.Lines()[0];
  // Selection indexes count characters, not bytes, so the text is decoded before its length is
  // taken.
  const std::u32string plain = util::DecodeUtf8(ui::RichText::StripTags(saved));
  // Counting from the end keeps the cases independent of the time mark and the badge: "a<b" is
  // always n - 3 to n - 1.
  const int n = static_cast<int>(plain.size());  // "Ann: a<b"
  // Parses the markup again and collects the characters whose style has a visible mark. This tests
  // what would be highlighted, wherever the tags happen to stand.
  auto markedOf = [](const std::string& rich) {
    std::string out;
    ui::ParsedText p = ui::RichText::Parse(rich, {}, true);
    for (const ui::StyledChar& c : p.chars)
      if (p.styles[c.style].mark.a > 0) out += util::EncodeUtf8(std::u32string(1, c.cp));
    return out;
  };
  const struct {
    int from, to;
    std::string marked;
  } cases[] = {
      {n - 3, n - 1, "a<b"},  // across the escaped "<": the mark wraps its no-parse span
      {n - 1, n - 3, "a<b"},  // the same range dragged from right to left
      {n - 2, n - 2, "<"},    // one character
      {n - 1, n + 5, "b"},    // ends kept inside the shown characters
  };
  for (const auto& c : cases) {
    // Each case selects on top of the highlight left by the one before, so Select must replace the
    // old mark and not add a second. An end of n + 5 is cut to n - 1, which leaves only "b".
    r.Do([&] { first->Select(c.from, c.to); });
    EXPECT_EQ(markedOf(r.Lines()[0]), c.marked) << c.from << ".." << c.to;
    EXPECT_EQ(r.Lines()[0].find("<mark=#3399FF55>") != std::string::npos, true);
    EXPECT_EQ(ui::RichText::StripTags(r.Lines()[0]), ui::RichText::StripTags(saved)) << "the shown characters stay";
    EXPECT_EQ(first->SelectedText(), c.marked);
  }
  // Another line's selection becomes the copied one; the first keeps its highlight.
  r.Do([&] {
    // Characters 0 to 2 are three, matching the substr(0, 3) of the decoded text below.
    second->Select(0, 2);
    ui::Clipboard::Set(r.w(), "old");
    ChatTextSelection::CopyActiveSelectionToClipboard();
  });
  r.Do([&] { EXPECT_EQ(ChatTextSelection::ActiveSelection(), second); });
  EXPECT_EQ(markedOf(r.Lines()[0]), "b") << "the highlight stays until its line is pressed again";
  EXPECT_EQ(ui::Clipboard::Get(r.w()), util::EncodeUtf8(util::DecodeUtf8(ui::RichText::StripTags(r.Lines()[1])).substr(0, 3)));
  // Pressing a line restores its saved text; without an active selection the clipboard stays.
  r.Do([&] {
    ui::PointerEventData e;
    first->OnPointerDown(e);
    // The second line holds the active selection, so this press is the one that clears it. The
    // copy that follows then finds nothing and must leave "kept" alone.
    second->OnPointerDown(e);
    ui::Clipboard::Set(r.w(), "kept");
    ChatTextSelection::CopyActiveSelectionToClipboard();
  });
  EXPECT_EQ(r.Lines()[0], saved);
  // -1 means that no selection has been started on the line.
  EXPECT_EQ(first->selectStartIndex, -1);
  r.Do([&] { EXPECT_EQ(ChatTextSelection::ActiveSelection(), nullptr); });
  EXPECT_EQ(ui::Clipboard::Get(r.w()), "kept");
}

TEST(ChatPanel, ASecondHistoryDestroysItsOwnObject) {
  ChatRig r;
  ChatHistory* kept = nullptr;
  r.Do([&] {
    kept = ChatHistory::Ensure();
    r.w().CreateObject("ChatHistory")->AddComponent<ChatHistory>();
  });
  // The surplus object is gone only after a step. The one made first stays, so pointers to it and
  // the lines it stores remain good.
  r.hud.Step();
  r.Do([&] { EXPECT_EQ(ChatHistory::Ensure(), kept); });
  EXPECT_EQ(r.w().FindObjectsOfType<ChatHistory>(true).size(), 1u);
}

TEST(ChatPanel, StartWhisperAndSendingEmptyTheInput) {
  ChatRig r;
  r.Do([&] {
    r.p->StartWhisper("   ");
    EXPECT_EQ(r.p->inputField->text(), "");
    r.p->StartWhisper("Bob");
  });
  EXPECT_EQ(r.p->inputField->text(), "/w Bob ");
  // The caret stands behind the seven characters of "/w Bob ", ready for the message. The blank
  // name before it left the input untouched.
  EXPECT_EQ(r.p->inputField->caretPosition(), 7);
  EXPECT_FALSE(r.p->root->activeSelf()) << "a whisper does not open the window";
  r.Do([&] {
    r.p->SendMessageFromInput("   ");
    EXPECT_EQ(r.p->inputField->text(), "/w Bob ") << "a blank line touches nothing";
    r.p->SendMessageFromInput("/w Bob hi");
  });
  EXPECT_EQ(r.p->inputField->text(), "") << "emptied even without a local chat component";
}

TEST(ChatPanel, TheHandleStopsAtTheParentsEdgesTheMaximumAndTheMinimum) {
  ChatRig r;
  r.Do([&] { r.p->Show(); });
  r.hud.Step();
  ChatPanelResizer* rs = r.Resizer();
  ASSERT_NE(rs, nullptr);
  RectTransform* win = r.Window();
  const engine::Vec2 def = rs->defaultSize;
  EXPECT_EQ(def.x, win->sizeDelta.x);
  // Plays the whole pointer sequence, including the click that follows the release. That click
  // must not switch sizes after a drag, or the sizes checked below would be wrong.
  auto drag = [&](engine::Vec2 by) {
    ui::PointerEventData e;
    e.position = {300, 300};
    rs->OnPointerDown(e);
    rs->OnBeginDrag(e);
    e.position = e.position + by;
    rs->OnDrag(e);
    rs->OnEndDrag(e);
    rs->OnPointerClick(e);
  };
  r.Do([&] { drag({5000, 5000}); });
  EXPECT_EQ(win->sizeDelta.x, 1200);
  EXPECT_EQ(win->sizeDelta.y, 800);
  r.Do([&] { drag({-5000, -5000}); });
  // The minimum is a share of the default size, 72 % of its width and 60 % of its height, whereas
  // the maximum is a fixed 1200 by 800.
  EXPECT_FLOAT_EQ(win->sizeDelta.x, def.x * 0.72f);
  EXPECT_FLOAT_EQ(win->sizeDelta.y, def.y * 0.6f);
  // Placed high and right, the parent's edges stop it first.
  const engine::Vec2 parent = RectTransform::Of(win->gameObject().parent())->size();
  // Leaves 700 to the parent's right edge and 500 to its top. Both are below the 1200 by 800
  // maximum, so the edges become the limit.
  win->anchoredPosition = {parent.x - 700, parent.y - 500};
  r.Do([&] { drag({5000, 5000}); });
  EXPECT_FLOAT_EQ(win->sizeDelta.x, 700);
  EXPECT_FLOAT_EQ(win->sizeDelta.y, 500);
  EXPECT_EQ(r.w().prefs().GetFloat(ChatPanelResizer::PrefW), 700) << "a drag stores the size";
  EXPECT_EQ(r.w().prefs().GetFloat(ChatPanelResizer::PrefLargeW), 700) << "and, larger than the default, the large size";
}

TEST(ChatPanel, AClickSwitchesSizesTabsSqueezeAndSizesSurviveARestart) {
  // Shared by both rigs, so the sizes stored by the first are there for the second. The inner
  // block ends the first rig before the other one starts on the same directory.
  auto dir = std::make_shared<test::TempDir>();
  engine::Vec2 def;
  {
    ChatRig r(false, dir);
    r.Do([&] { r.p->Show(); });
    r.hud.Step();
    ChatPanelResizer* rs = r.Resizer();
    RectTransform* win = r.Window();
    def = rs->defaultSize;
    ui::PointerEventData e;
    r.Do([&] {
      rs->OnPointerDown(e);
      // A press and click with no drag between them switches sizes. No large size is stored yet in
      // this new directory, so the first click goes to 760 by 480.
      rs->OnPointerClick(e);
    });
    EXPECT_EQ(win->sizeDelta.x, 760);
    EXPECT_EQ(win->sizeDelta.y, 480);
    EXPECT_EQ(r.w().prefs().GetFloat(ChatPanelResizer::PrefW), 760);
    r.Do([&] {
      rs->OnPointerDown(e);
      rs->OnPointerClick(e);
    });
    EXPECT_EQ(win->sizeDelta.x, def.x) << "a second click returns to the default";
    EXPECT_EQ(r.w().prefs().GetFloat(ChatPanelResizer::PrefW), def.x);

    // Tabs: at the default width they stand as placed; narrower, they squeeze to the left.
    ASSERT_EQ(rs->tabs.size(), 4u) << "the four tabs of the header";
    const auto& first = rs->tabs.front();
    const auto& last = rs->tabs.back();
    EXPECT_EQ(last.rt->anchoredPosition.x, last.pos.x);
    // The last argument says whether to store the size: false only applies it, true also writes it
    // to the preferences.
    r.Do([&] { rs->ApplySize(def.x * 0.72f, def.y, false); });
    // The share of the tabs' span that still fits between the left start and the space reserved on
    // the right. With 300 free and a span of 400, s is 0.75, and a tab 200 from the start moves to
    // 150.
    const float s = std::clamp((def.x * 0.72f - rs->tabsRightReserve - rs->tabsLeft) / rs->tabsSpan, 0.0f, 1.0f);
    // With s at 1 nothing would be squeezed and the checks below would pass without testing
    // anything.
    ASSERT_LT(s, 1.0f);
    EXPECT_FLOAT_EQ(last.rt->anchoredPosition.x, rs->tabsLeft + s * (last.pos.x - rs->tabsLeft));
    EXPECT_FLOAT_EQ(last.rt->sizeDelta.x, s * last.size.x);
    // Position and width follow s all the way down, but the font stops shrinking at 60 %, so that
    // the labels stay readable.
    EXPECT_FLOAT_EQ(first.label->fontSize, std::max(s, 0.6f) * first.fontSize);
    r.Do([&] { rs->ApplySize(10, def.y, false); });  // clamped to the minimum; text never below 60 %
    EXPECT_GE(first.label->fontSize, 0.6f * first.fontSize - 1e-4f);
    // The only size stored for the restart that is neither the default nor the built-in large one,
    // so finding it again proves that it was read back.
    r.Do([&] { rs->ApplySize(900, 400, true); });
  }
  ChatRig again(false, dir);
  again.Do([&] { again.p->Show(); });
  again.hud.Step();
  EXPECT_EQ(again.Window()->sizeDelta.x, 900) << "the stored size comes back";
  EXPECT_EQ(again.Window()->sizeDelta.y, 400);
}

TEST(ChatPanel, PictureOfTheWindowWithAPlayerLineASystemLineAndAWhisper) {
  ChatRig r(true);
  r.Do([&] {
    r.p->Show();
    r.p->AddMessage("1042_[KRAK] Bob", "Kuzeyde bir kraken gördüm <b>yardım</b>!", 0, 1, 0);
    r.p->AddMessage("[ADMIN] Ann", "Sunucu 5 dakika sonra yeniden başlıyor.", 0, 2, 0);
    r.p->AddSystemMessage("<color=#FFC107>Etkinlik başladı: Kış Şenliği</color>");
    r.p->AddWhisperMessage("<color=#E1BEE7><link=\"Eve\">Eve</link> fısıldadı: limanda bekliyorum</color>");
    // "kraken gördüm" highlighted on the first line.
    auto* first = r.p->messageContent->Owner()->children().at(0)->GetComponent<ChatTextSelection>();
    const std::string shown = ui::RichText::StripTags(first->GetComponent<ui::Text>()->text);
    // find gives a byte offset, while Select wants a character number, so the text before the word
    // is decoded and counted. The search minds case, so the tag [KRAK] is not taken for the word.
    const int at = static_cast<int>(util::DecodeUtf8(shown.substr(0, shown.find("kraken"))).size());
    // "kraken gördüm" has 13 characters, and both ends are included, hence at + 12. In bytes it
    // would be 15, because ö and ü take two each.
    first->Select(at, at + 12);
  });
  r.hud.Step(3);
  ASSERT_TRUE(r.hud.Picture("chat_window.png"));
}

}  // namespace
}  // namespace tdw
