// The whole clash film on the fake clock: a "-clashdemoserver" server, thirteen passive test
// bots and the filming bot 1 ("-clashdemo", the only one that draws), with SDL's dummy sound
// device. Picture and sound go through Debian's ffmpeg with the software H.264 encoder when
// it is installed (else through the test encoder, and the decoding checks are skipped): the
// film's files, the server half's report, and pictures of the overlay over the sea and of the
// decoded film kept for a person to look at and listen to.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <regex>
#include <sstream>

#include "game/bot/DrawingBots.h"
#include "game/panels/bot/ClashDemoDirector.h"
#include "game/load_test/ReportWriter.h"
#include "game/panels/invite/InvitePanelUI.h"
#include "game/load_test/RunReportRows.h"
#include "support/ChildProcess.h"

namespace tdw {
namespace {

using test::BotRig;
using test::DrawingBot;
using test::DrawingBotOptions;

std::string RunTool(const std::string& program, const std::vector<std::string>& args) {
  test::ChildProcess p(program, args);
  p.ReadUntil("\x04never", std::chrono::seconds(180));
  EXPECT_EQ(p.Wait(std::chrono::seconds(180)), 0) << program << ": " << p.Output();
  return p.Output();
}

uint32_t U32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
  return v;
}

TEST(ClashDemoFilm, FourteenBotsStageTheFilmAndTheHeroRecordsItWithSound) {
  const std::string ffmpeg = test::FindProgram("ffmpeg"), ffprobe = test::FindProgram("ffprobe");
  const bool real = !ffmpeg.empty() && !ffprobe.empty();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  BotRig rig(false);
  rig.dt = 1.0 / 30;  // one captured frame each: a film of the real length at 30 frames a second
  rig.StartServer({"-clashdemoserver"});
  for (int i = 2; i <= ClashDemoScript::BotCount; ++i) rig.AddBot(std::to_string(i), {"-showcaseidle"});
  const auto out = rig.dir().path() / "film";
  std::vector<std::string> args{"-clashdemo", "-demoout", out.string()};
  if (real) args.insert(args.end(), {"-ffmpeg", ffmpeg, "-democodec", "x264"});
  else args.insert(args.end(), {"-ffmpeg", TDW_FAKE_ENCODER});
  if (!real) setenv("TDW_FAKE_ENCODER", "count", 1);  // the film's frames are counted, not kept
  DrawingBotOptions o;
  o.width = real ? 640 : 256;
  o.height = real ? 360 : 144;
  o.frameSeconds = rig.dt;
  o.drawEveryFrame = true;
  DrawingBot hero(rig, "1", args, o);
  ClashDemoDirector* d = nullptr;

  // Pictures of the overlay over the sea, at moments of the demo clock.
  const std::pair<double, const char*> moments[] = {
      {1.5, "clash_title.png"}, {10.0, "clash_caption_icon.png"}, {21.2, "clash_chapter.png"}, {56.0, "clash_end.png"}};
  size_t next = 0;
  std::vector<std::filesystem::path> pictures;
  const auto report = rig.dir().path() / "server_out" / "clashdemo_server.csv";
  const auto serverDone = [&] {
    for (const auto& [k, v] : test::ReportLines(report))
      if (k == "done") return true;
    return false;
  };
  // The server half ends 2 s after the film.
  const int limit = static_cast<int>(300 / rig.dt);
  for (int i = 0; i < limit && !(d && d->finished && hero.Quit() && i % 30 == 0 && serverDone()); ++i) {
    rig.Step();
    // Nothing is filmed before the demo clock starts: the set-up is stepped without drawing.
    if (!hero.Quit() && d && d->t0 >= 0) {
      hero.driver->Frame();
    } else if (!hero.Quit()) {
      engine::World::Scope s(*hero.world);
      hero.world->Step(rig.dt);
    }
    if (!d)
      if (auto* b = BotRig::BotOf(*hero.world)) d = b->GetComponent<ClashDemoDirector>();
    if (d && d->t0 >= 0 && next < std::size(moments) && d->Now() >= moments[next].first) {
      engine::World::Scope s(*hero.world);
      // The friend-code prompt a new account gets never covers the film.
      EXPECT_FALSE(InvitePanelUI::Instance() && InvitePanelUI::Instance()->IsOpen()) << moments[next].second;
      pictures.push_back(hero.driver->Shot(out / moments[next++].second));
    }
  }
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->finished) << "the film did not end";
  EXPECT_EQ(hero.world->exitCode(), 0) << test::ReadText(out / "failed.txt");

  // The film's files.
  const std::string done = test::ReadText(out / "done.txt");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(done, m, std::regex(R"(ok frames=(\d+) sword=True)"))) << done;
  const int frames = std::stoi(m[1].str());
  EXPECT_GE(frames, 59 * 30);
  const std::string wav = BotRig::Read(out / "audio.wav");
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(U32(wav, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(U32(wav, 40), wav.size() - 44);
  bool heard = false;
  for (size_t i = 44; i + 1 < wav.size() && !heard; i += 2) heard = wav[i] != 0 || wav[i + 1] != 0;
  EXPECT_TRUE(heard) << "the film's sound is not silence";

  // The server half's report: its rows in the script's order.
  std::vector<std::string> keys;
  for (const auto& [k, v] : test::ReportLines(report))
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"joined", "t0", "tune", "duel", "sword", "done"}));

  for (const auto& p : pictures) std::printf("picture: %s\n", p.string().c_str());
  if (!real) GTEST_SKIP() << "ffmpeg is not installed: the film was not decoded";

  // The video decodes to the film's length at 30 frames a second.
  const auto video = out / "raw.mp4";
  const std::string probe = RunTool(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                              "stream=r_frame_rate,nb_read_frames", "-of", "csv=p=0", video.string()});
  int rateNum = 0, rateDen = 1, decoded = 0;
  ASSERT_EQ(std::sscanf(probe.c_str(), "%d/%d,%d", &rateNum, &rateDen, &decoded), 3) << probe;
  EXPECT_EQ(rateNum / std::max(1, rateDen), 30);
  EXPECT_EQ(decoded, frames);
  // Frames of the duel, the sword scene and the end card, for a person to look at.
  for (auto [at, name] : {std::pair{27.0, "film_duel.png"}, std::pair{42.0, "film_sword.png"},
                          std::pair{56.5, "film_end.png"}}) {
    const auto png = out / name;
    RunTool(ffmpeg, {"-v", "error", "-y", "-ss", fmt::format("{}", at), "-i", video.string(), "-frames:v", "1",
                     png.string()});
    EXPECT_TRUE(std::filesystem::exists(png)) << png;
  }
  const auto kept = std::filesystem::temp_directory_path() / "tidewatch-clash-film";
  std::filesystem::create_directories(kept);
  for (const auto& e : std::filesystem::directory_iterator(out))
    std::filesystem::copy_file(e.path(), kept / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
  std::printf("film: %s\n", kept.string().c_str());
}

}  // namespace
}  // namespace tdw
