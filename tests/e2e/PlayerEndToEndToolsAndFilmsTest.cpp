// End-to-end cases against the real dedicated server and the website stand-in, over UDP on
// loopback: the bot client and its runs (quests, skins, languages, screens, coin purchases), the
// showcase and its films, the island war arena and a new captain's first ten minutes.
#include "e2e/E2eSteps.h"

// ---- the test bot: the real client started with "-bot 1" logs in to a "-loadtest" server with
// its test token and keeps its event and run logs ----
TEST_F(PlayerEndToEnd, TheBotClientLogsInToALoadTestServerAndKeepsItsLogs) {
  ASSERT_TRUE(rig.StartServer({"-loadtest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path out = botData / "loadtest";
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-nographics", "-server", "127.0.0.1:" + std::to_string(rig.port()),
                                             "-datadir", botData.string(), "-loadtestlog", out.string()});
  ASSERT_TRUE(botProcess.Started());
  auto lines = [](const std::filesystem::path& p) {
    std::vector<std::string> all;
    std::istringstream text(engine::ReadFileText(p).value_or(""));
    for (std::string line; std::getline(text, line);) all.push_back(line);
    return all;
  };
  auto has = [](const std::vector<std::string>& all, std::string_view prefix) {
    return std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  // A run-log row of the connected bot on its map ("number-layer" in column 5).
  auto sailing = [&] {
    for (const auto& row : lines(out / "bot_001.csv")) {
      std::vector<std::string> cols;
      std::istringstream r(row);
      for (std::string c; std::getline(r, c, ',');) cols.push_back(c);
      if (cols.size() == 11 && cols[1] == "1" && cols[4].find('-') != std::string::npos) return true;
    }
    return false;
  };
  ASSERT_TRUE(rig.Until(60, [] {}, [&] {
    const auto events = lines(out / "bot_001_events.csv");
    return has(events, "connected,") == 1 && has(events, "first_rtt,") == 1 && sailing();
  })) << "bot events:\n" << engine::ReadFileText(out / "bot_001_events.csv").value_or("(none)") << "\nbot run log:\n"
      << engine::ReadFileText(out / "bot_001.csv").value_or("(none)") << report();
  botProcess.Signal(SIGTERM);
  botProcess.Wait(std::chrono::seconds(20));
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the load-test harness: auction wins queued for a test bot before it boards arrive at its
// login, and the run's report says so ----
TEST_F(PlayerEndToEnd, ALoadTestBotFindsItsPendingAuctionWinsAfterItsLogin) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-auctionpendingtest"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  auto rows = [&] { return engine::ReadFileText(reports / "auctionpending_server.csv").value_or(""); };
  ASSERT_TRUE(until(30, [&] { return rows().find("\ndone,True") != std::string::npos; })) << rows() << report();
  EXPECT_NE(rows().find("\nafter_login,cannon_admiral=5/5 rig_sail=2/2 flares=300/300 hell_fire=2/2 pending_left=''\n"),
            std::string::npos)
      << rows();
  Finish({&bot.client});
}

// A load-test report's rows in order as (key, value), its byte-order mark dropped.
std::vector<std::pair<std::string, std::string>> ReportRows(const std::filesystem::path& csv) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string file = engine::ReadFileText(csv).value_or("");
  if (file.rfind(ReportWriter::ByteOrderMark, 0) == 0) file.erase(0, ReportWriter::ByteOrderMark.size());
  std::istringstream text(file);
  for (std::string line; std::getline(text, line);)
    if (auto comma = line.find(','); comma != std::string::npos) out.emplace_back(line.substr(0, comma), line.substr(comma + 1));
  return out;
}

// The report's last value of each key.
std::map<std::string, std::string> ReportValues(const std::filesystem::path& csv) {
  std::map<std::string, std::string> out;
  for (auto& [k, v] : ReportRows(csv)) out[k] = v;
  return out;
}

bool HasRow(const std::filesystem::path& csv, const std::string& key) {
  for (const auto& [k, v] : ReportRows(csv))
    if (k == key) return true;
  return false;
}

// ---- the load-test quest run: on a server started with "-questtest" a test bot logging in
// after the run has planted a stale event quest has it dropped, takes two ordinary quests and
// today's event quest, and sinks a pirate skiff of its map for the event quest ----
TEST_F(PlayerEndToEnd, TheQuestRunPlaysATestBotsQuestsAndItsEventShip) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-questtest"}))
      << "server start: not listening" << report();
  auto rows = [&] { return ReportValues(reports / "quest_server.csv"); };
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  // The bot comes once its save holds the stale quest.
  ASSERT_TRUE(until(10, [&] { return rows().count("setup") > 0; })) << report();
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  ASSERT_TRUE(until(30, [&] { return rows().count("4_level_set_2_with_active") > 0; })) << report();
  const auto r = rows();
  EXPECT_EQ(r.at("1_active_after_login"), "");
  EXPECT_EQ(r.at("2_accept_two_normal"), "active=l01_hunt l01_voyage count=2");
  EXPECT_EQ(r.at("3_event_accepted"), "active=event_pirate_sweep l01_hunt");
  ASSERT_TRUE(r.count("3_korsan filikası_kill_progress")) << "no skiff on the bot's map";
  EXPECT_EQ(r.at("3_korsan filikası_kill_progress"), "0 -> 1 (hpField=True)");
  Finish({&bot.client});
}

// ---- the load-test runs: on a load-test server the skin run measures a special skin's hit
// points given once and the NPC-damage skin's larger hit on a computer ship of the real sea ----
TEST_F(PlayerEndToEnd, ALoadTestServersSkinRunReportsTheSkinBonusesItMeasured) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-skintest"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  auto rows = [&] { return ReportValues(reports / "skin_server.csv"); };
  ASSERT_TRUE(until(30, [&] { return rows().count("done") || rows().count("error"); })) << "skin run: no end" << report();
  auto r = rows();
  ASSERT_FALSE(r.count("error")) << r["error"] << report();
  // Each row carries the table's expectation beside what the server measured.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r["1_hp_bonus"], m, std::regex(R"(diff=(-?\d+) \(expect \+(-?\d+)\))"))) << r["1_hp_bonus"];
  EXPECT_EQ(m[1].str(), m[2].str()) << r["1_hp_bonus"];
  ASSERT_TRUE(std::regex_search(r["4_npc_damage"], m, std::regex(R"(ratio=([0-9.?]+) \(expect ([0-9.]+)\))")))
      << r["4_npc_damage"];
  EXPECT_EQ(m[1].str(), m[2].str()) << r["4_npc_damage"];
  EXPECT_EQ(r["done"], "True");
  Finish({&bot.client});
}

// ---- the showcase's server half: on a server started with "-showcaseserver" the hero (bot 1)
// and the rival (bot 2) are dressed, and a "chase" appended to the command file stages the
// chase ----
TEST_F(PlayerEndToEnd, TheShowcaseServerDressesItsShipsAndObeysItsCommandFile) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-showcaseserver"}))
      << "server start: not listening" << report();
  Sailor hero(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Sailor rival(rig.protocol(), "Bot2", std::string(LoadTestMode::BotTokenPrefix) + "2");
  Crew until{rig, {&hero, &rival}};
  ASSERT_TRUE(Board(rig, hero, until)) << report();
  ASSERT_TRUE(Board(rig, rival, until)) << report();
  // Rows are "HH:mm:ss.fff,key,value".
  auto rows = [&] { return engine::ReadFileText(reports / "showcase_server.csv").value_or(""); };
  ASSERT_TRUE(until(30, [&] { return rows().find(",ready,") != std::string::npos; })) << rows() << report();
  EXPECT_NE(rows().find(",hero_prepped,skin="), std::string::npos) << rows();
  EXPECT_NE(rows().find(",rival_prepped,"), std::string::npos) << rows();
  EXPECT_NE(rows().find(",ready,rival=True"), std::string::npos) << rows();
  {
    std::ofstream cmd(reports / "showcase_cmd.txt", std::ios::binary | std::ios::app);
    cmd << "chase\n";
  }
  ASSERT_TRUE(until(10, [&] { return rows().find(",chase_start,") != std::string::npos; })) << rows() << report();
  Finish({&hero.client, &rival.client});
}

// ---- the language test of the real client program: "tidewatch -bot 1 -i18ntest", drawing
// offscreen, checks every language of the table against a load-test server and reads the
// server's translated guild refusal back from its logbook ----
TEST_F(PlayerEndToEnd, TheBotsLanguageTestChecksEveryLanguageAndLeavesThePlayersLanguage) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string()})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path prefsFile = botData / "preferences_bot_001.txt";
  {
    // The player chose German in an earlier run.
    std::filesystem::create_directories(botData);
    engine::Preferences prefs(prefsFile);
    prefs.SetInt("SelectedGameLanguage", 3);
    ASSERT_TRUE(prefs.Save());
  }
  test::ChildProcess client(TDW_BINARY,
                            {"-bot", "1", "-i18ntest", "-server", "127.0.0.1:" + std::to_string(rig.port()), "-website",
                             rig.website(), "-datadir", botData.string(), "-loadtestlog", reports.string()},
                            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(client.Started());
  auto rows = [&] {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& [k, v] : ReportRows(reports / "bot_001_events.csv"))
      if (k.rfind("i18n_", 0) == 0) out.emplace_back(k.substr(5), std::move(v));
    return out;
  };
  auto has = [&](std::string_view key) {
    for (const auto& [k, v] : rows())
      if (k == key) return true;
    return false;
  };
  ASSERT_TRUE(rig.Until(60, [] {}, [&] { return has("done") || has("error"); })) << "language test: no end" << report();
  std::vector<std::string> bulk;
  std::map<std::string, std::string> last;
  for (const auto& [k, v] : rows()) {
    if (k.rfind("bulk_", 0) == 0 && k.find("_sample") == std::string::npos) bulk.push_back(k);
    last[k] = v;
  }
  EXPECT_FALSE(last.count("error")) << last["error"];
  EXPECT_EQ(bulk, (std::vector<std::string>{"bulk_English", "bulk_German", "bulk_French", "bulk_Spanish", "bulk_Portuguese",
                                            "bulk_Italian", "bulk_Romanian", "bulk_Turkish"}));
  EXPECT_TRUE(std::regex_match(last["bulk_English"], std::regex(R"(templates ok=[1-9]\d* mismatch=\d+ \| plain ok=\d+/[1-9]\d*)")))
      << last["bulk_English"];
  EXPECT_EQ(last["server_msg_English"], "shown='You are not a member of a guild.' expected='You are not a member of a guild.'");
  EXPECT_EQ(last["done"], "True");
  client.Signal(SIGTERM);
  EXPECT_GE(client.Wait(std::chrono::seconds(20)), 0) << "the client ends on SIGTERM";
  EXPECT_EQ(engine::Preferences(prefsFile).GetInt("SelectedGameLanguage", -1), 3) << "the player's language stays stored";
}

// ---- the test bot's wide-screen run: the real client drawing offscreen at 2560x1080 against a
// "-loadtest" server measures the HUD and every screen frame and keeps a picture of each ----
TEST_F(PlayerEndToEnd, AWideScreenBotMeasuresEveryScreenFrameAndKeepsTheirPictures) {
  ASSERT_TRUE(rig.StartServer({"-loadtest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "bot1";
  const std::filesystem::path out = botData / "loadtest";
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-ultrawidetest", "-uwframesonly", "-window", "2560x1080",
                                             "-server", "127.0.0.1:" + std::to_string(rig.port()), "-datadir",
                                             botData.string(), "-loadtestlog", out.string()});
  ASSERT_TRUE(botProcess.Started());
  const auto events = [&] { return engine::ReadFileText(out / "bot_001_events.csv").value_or(""); };
  ASSERT_TRUE(rig.Until(120, [] {}, [&] { return events().find("uw_done,True") != std::string::npos; }))
      << "bot events:\n" << events() << report();
  const std::string rows = events();
  EXPECT_NE(rows.find("uw_screen,2560x1080 aspect=2.370"), std::string::npos) << rows;
  EXPECT_NE(rows.find("uw_hud_summary,groups="), std::string::npos) << rows;
  EXPECT_EQ(rows.find("uw_toppanel,"), std::string::npos) << "the frames-only run skips the panel walk";
  for (const char* shot : {"uw_0_hud.png", "uw_frame0_1024x768.png", "uw_frame1_1280x1024.png",
                           "uw_frame2_1680x1050.png", "uw_frame3_2475x1575.png"})
    EXPECT_TRUE(std::filesystem::exists(out / shot)) << shot;
  botProcess.Signal(SIGTERM);
  botProcess.Wait(std::chrono::seconds(20));
}

// ---- the bot's coin purchase test: the real client started with "-bot 1 -coinbuytest", drawing
// offscreen, buys every coin item of the VIP and the open black market on a server whose
// "-coinbuytest" grants it the coins, writes what the server charged, and quits by itself ----
TEST_F(PlayerEndToEnd, TheBotsCoinPurchaseTestRecordsWhatTheServerCharged) {
  {
    const std::filesystem::path state = std::filesystem::path(rig.serverData()) / BlackMarketSwitch::BlackFolder / "state.txt";
    std::filesystem::create_directories(state.parent_path());
    std::ofstream(state) << "1";
  }
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-coinbuytest"})) << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "coinbot";
  const std::filesystem::path out = botData / "loadtest";
  test::ChildProcess botProcess(TDW_BINARY, {"-bot", "1", "-coinbuytest", "-server", "127.0.0.1:" + std::to_string(rig.port()),
                                             "-datadir", botData.string(), "-loadtestlog", out.string()},
                                {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(botProcess.Started());
  auto events = [&] {
    std::vector<std::string> all;
    std::istringstream text(engine::ReadFileText(out / "bot_001_events.csv").value_or(""));
    for (std::string line; std::getline(text, line);)
      if (line.rfind("coin", 0) == 0) all.push_back(line);
    return all;
  };
  ASSERT_TRUE(rig.Until(90, [] {}, [&] {
    const auto e = events();
    return !e.empty() && e.back().rfind("coin_end,", 0) == 0;
  })) << "bot events:\n" << engine::ReadFileText(out / "bot_001_events.csv").value_or("(none)") << report();
  EXPECT_EQ(botProcess.Wait(std::chrono::seconds(20)), 0) << "the bot quits by itself";
  const auto e = events();
  ASSERT_GE(e.size(), 4u);
  EXPECT_EQ(e.front().rfind("coin_start,0,", 0), 0u) << e.front();
  const std::regex row(R"(coinbuy_(vip|black)_([^,]+),0,price=(\d+) coinDelta=(-?\d+) pearlDelta=-?\d+ goldDelta=-?\d+ msg=(.*))");
  std::set<std::string> bought;
  for (size_t i = 1; i + 1 < e.size(); ++i) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(e[i], m, row)) << e[i];
    bought.insert(m[1].str() + ":" + m[2].str());
    const long long price = std::stoll(m[3]), delta = std::stoll(m[4]);
    // Accepted: minus the price; refused: nothing taken, with the server's refusal notice.
    if (delta == 0) EXPECT_NE(m[5].str(), "") << e[i];
    else EXPECT_EQ(delta, -price) << e[i];
  }
  EXPECT_TRUE(bought.count("vip:premium_7")) << "the VIP market's week of premium";
  EXPECT_TRUE(bought.count("black:polished_muzzles_coin")) << "the black market's coin item";
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the showcase film of the real client program: "tidewatch -bot 1 -showcase -scenes ship
// -democodec x264", drawing offscreen against a "-loadtest -showcaseserver" server, films the
// ship panel's designs into a video that decodes; a few of its frames are kept as PNG ----
TEST_F(PlayerEndToEnd, TheShowcaseFilmsTheShipPanelIntoAVideoThatDecodes) {
  const std::string ffmpeg = test::FindProgram("ffmpeg"), ffprobe = test::FindProgram("ffprobe");
  if (ffmpeg.empty() || ffprobe.empty()) GTEST_SKIP() << "ffmpeg is not installed: no real film";
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-showcaseserver"}))
      << "server start: not listening" << report();
  const std::filesystem::path botData = std::filesystem::path(rig.serverData()).parent_path() / "hero";
  const std::filesystem::path film = botData / "film";
  test::ChildProcess client(TDW_BINARY,
                            {"-bot", "1", "-showcase", "-scenes", "ship", "-democodec", "x264", "-server",
                             "127.0.0.1:" + std::to_string(rig.port()), "-website", rig.website(), "-datadir",
                             botData.string(), "-loadtestlog", reports.string(), "-demoout", film.string()},
                            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(client.Started());
  // The run waits twice 8 s for a steady game, then films the scene (about half a minute).
  ASSERT_TRUE(rig.Until(300, [] {}, [&] {
    return std::filesystem::exists(film / "done.txt") || std::filesystem::exists(film / "failed.txt");
  })) << "showcase: no end\n" << engine::ReadFileText(film / "run_log.txt").value_or("(no run log)") << report();
  EXPECT_EQ(client.Wait(std::chrono::seconds(60)), 0) << "the filming bot quits by itself";
  const std::string done = engine::ReadFileText(film / "done.txt").value_or("");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(done, m, std::regex(R"(ok frames=(\d+))")))
      << done << engine::ReadFileText(film / "failed.txt").value_or("");
  const int frames = std::stoi(m[1]);
  EXPECT_GT(frames, 30) << "more than a second of film";

  const auto run = [](const std::string& program, const std::vector<std::string>& args) {
    test::ChildProcess p(program, args);
    p.ReadUntil("\x04never", std::chrono::seconds(120));
    EXPECT_EQ(p.Wait(std::chrono::seconds(120)), 0) << program << ": " << p.Output();
    return p.Output();
  };
  const std::string probe = run(ffprobe, {"-v", "error", "-select_streams", "v:0", "-count_frames", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", (film / "raw.mp4").string()});
  EXPECT_EQ(std::atoi(probe.c_str()), frames) << probe;
  // Frames from the design page's part of the film, for a person to look at.
  run(ffmpeg, {"-v", "error", "-y", "-i", (film / "raw.mp4").string(), "-vf", "select='not(mod(n\\,60))'", "-vsync",
               "0", (film / "frame_%02d.png").string()});
  std::error_code ec;
  const auto kept = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "pictures" / "showcase";
  std::filesystem::create_directories(kept, ec);
  int pictures = 0;
  for (const auto& e : std::filesystem::directory_iterator(film))
    if (e.path().extension() == ".png" && e.path().filename().string().rfind("frame_", 0) == 0) {
      std::filesystem::copy_file(e.path(), kept / e.path().filename(), std::filesystem::copy_options::overwrite_existing, ec);
      ++pictures;
    }
  EXPECT_GE(pictures, 2);
  for (const char* f : {"run_log.txt", "timeline.jsonl"})
    std::filesystem::copy_file(film / f, kept / f, std::filesystem::copy_options::overwrite_existing, ec);
  std::printf("showcase frames kept in %s\n", kept.c_str());
  EXPECT_TRUE(rig.StopServer());
  EXPECT_EQ(rig.StopWebsite(), 0);
}

// ---- the clash film's server half: on a server started with "-clashdemoserver" fourteen
// scripted players logging in as test bots 1 to 14 are staged through the whole film, from
// "joined" to "done", and every one of them stays connected to the end ----
TEST_F(PlayerEndToEnd, TheClashFilmsServerHalfStagesFourteenTestBotsToTheEnd) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-clashdemoserver"}))
      << "server start: not listening" << report();
  std::vector<std::unique_ptr<Sailor>> bots;
  std::vector<Sailor*> crew;
  for (int i = 1; i <= 14; ++i) {
    bots.push_back(std::make_unique<Sailor>(rig.protocol(), "Bot" + std::to_string(i),
                                            std::string(LoadTestMode::BotTokenPrefix) + std::to_string(i)));
    crew.push_back(bots.back().get());
  }
  Crew until{rig, crew};
  for (size_t i = 0; i < bots.size(); ++i) ASSERT_TRUE(Board(rig, *bots[i], until)) << "bot " << i + 1 << report();
  const auto csv = reports / "clashdemo_server.csv";
  auto rows = [&] { return ReportRows(csv); };
  auto has = [&](const std::string& key) { return HasRow(csv, key); };
  auto allOn = [&] {
    return std::all_of(bots.begin(), bots.end(), [](const auto& b) { return b->client.loggedIn(); });
  };
  // The film's own clock: 8 s and 3 s before its zero, 61.2 s after it; each bound leaves room
  // for a busy machine.
  ASSERT_TRUE(until(60, [&] { return has("joined") || has("error"); })) << report();
  ASSERT_FALSE(has("error")) << report();
  ASSERT_TRUE(until(60, [&] { return has("t0"); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("duel") || !allOn(); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("sword") || !allOn(); })) << report();
  ASSERT_TRUE(until(90, [&] { return has("done") || !allOn(); })) << report();
  EXPECT_TRUE(allOn()) << "a scripted player lost its connection" << report();
  std::vector<std::string> keys;
  for (const auto& [k, v] : rows())
    if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
  EXPECT_EQ(keys.front(), "joined");
  EXPECT_EQ(rows().front().second, "14");
  EXPECT_EQ(keys.back(), "done");
  for (auto& b : bots) b->client.Stop();
  Finish({});
}

// ---- the trophy film's server half: on a server started with "-trophydemoserver" test bot 1
// gets its room prepared (the hunter's first slot bought through the room's own rules), and
// the report ends with "done" ----
TEST_F(PlayerEndToEnd, TheTrophyFilmsServerHalfPreparesItsBotsRoom) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-trophydemoserver"}))
      << "server start: not listening" << report();
  Sailor bot(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&bot}};
  ASSERT_TRUE(Board(rig, bot, until)) << report();
  const auto csv = reports / "trophydemo_server.csv";
  auto rows = [&] { return ReportRows(csv); };
  auto has = [&](const std::string& key) { return HasRow(csv, key); };
  // Generous: the run waits 2.5 s of its own and the suite runs beside it.
  ASSERT_TRUE(until(90, [&] { return has("done") || has("error"); })) << "trophy film half: no end" << report();
  const auto r = rows();
  ASSERT_GE(r.size(), 2u);
  EXPECT_FALSE(has("error"));
  EXPECT_EQ(r[r.size() - 2].first, "prep");
  EXPECT_NE(r[r.size() - 2].second.find(" hunterSlot=1"), std::string::npos) << r[r.size() - 2].second;
  EXPECT_EQ(r.back(), (std::pair<std::string, std::string>{"done", "True"}));
  Finish({&bot.client});
}

// ---- the island war's server half on the real server: the filming hero (test bot 1) brings
// 99 demo ships to the arena in two fleets, is shown them as player ships, and the battle
// runs its 62 s on the server's clock to the capture ----
TEST_F(PlayerEndToEnd, TheIslandWarServerFillsTheArenaWithDemoPlayerShips) {
  const std::filesystem::path reports = std::filesystem::path(rig.serverData()) / "loadtest-reports";
  ASSERT_TRUE(rig.StartServer({"-loadtest", "-loadtestlog", reports.string(), "-islandwarserver"}))
      << "server start: not listening" << report();
  Sailor hero(rig.protocol(), "Bot1", std::string(LoadTestMode::BotTokenPrefix) + "1");
  Crew until{rig, {&hero}};
  ASSERT_TRUE(Board(rig, hero, until)) << report();
  auto rows = [&] { return engine::ReadFileText(reports / "islandwar_server.csv").value_or(""); };
  auto has = [&](std::string_view row) { return rows().find(row) != std::string::npos; };
  ASSERT_TRUE(until(60, [&] { return has("\nt0,ok") || has("error,"); })) << rows() << report();
  EXPECT_TRUE(has("logged_in,100\n")) << rows();
  EXPECT_TRUE(has("towers,")) << rows();
  EXPECT_TRUE(has("layout,island=(")) << rows();
  EXPECT_FALSE(has("error,")) << rows();
  // The demo ships are player ships to a client: the hero, put among the fleets at the
  // battle's start, is shown the whole crowd as players. A ship the client was sent counts
  // whatever became of it since: on a busy machine one may be sunk, or sail out of sight,
  // between two looks.
  auto players = [&] {
    int n = 0;
    for (const auto& [id, o] : hero.sea.objects()) n += o.prefab == "Player";
    return n;
  };
  EXPECT_TRUE(until(20, [&] { return players() >= 95; })) << players() << " player ships seen" << report();
  // The battle ends on the server's own clock with the island taken by the attackers.
  ASSERT_TRUE(until(90, [&] { return has("\ndone,"); })) << rows() << report();
  const std::string all = rows();
  const std::string done = all.substr(all.rfind("\ndone,") + 6);
  EXPECT_NE(done.find("owner=300"), std::string::npos) << done;
  // The hero's client is told the new owner: the world map names "300" on the arena's island.
  const auto guild = static_cast<uint8_t>(rig.protocol().Template("Player")->layout.IndexOf("PlayerGuildOnline"));
  double nextAsk = 0;
  const auto owner = [&]() -> std::string {
    const auto& owners = hero.sea.worldMapOwners();
    if (!owners) return {};
    for (size_t i = 0; i < owners->islandIds.size() && i < owners->tags.size(); ++i)
      if (owners->islandIds[i] == islandwar::IslandId) return owners->tags[i];
    return {};
  };
  EXPECT_TRUE(until(20, [&] { return owner() == "300"; }, [&] {
    if (rig.now() < nextAsk) return;
    nextAsk = rig.now() + 3;
    hero.client.Command(guild, net::RemoteCallId("PlayerGuildOnline", "CmdRequestWorldMapOwners"));
  })) << "the world map names " << owner() << report();
  Finish({&hero.client});
}

// ---- the first ten minutes of a brand-new captain on the starting map: idle for two minutes
// of the server's clock with no event ship or tentacle firing at it, a second newcomer sailing
// into sight, then the first voyage sailed, collected and opened to its end and its reward ----
namespace {

// The quest window's state with the completion calls and their reward summaries.
struct FirstHourMirror : QuestMirror {
  using QuestMirror::QuestMirror;
  bool TakeRpc(const net::msg::RemoteCallHeader& h, net::NetworkReader& args, double) override {
    if (h.functionId != net::RemoteCallId("PlayerQuestOnline", "TargetOnQuestCompleted") || h.netId != client.shipNetId())
      return false;
    std::string id, name, summary;
    if (net::Read(args, id) && net::Read(args, name) && net::Read(args, summary)) completions[id] = summary;
    else ++unreadable;
    return true;
  }
  std::map<std::string, std::string> completions;  // quest id to the reward summary the window shows
};

// The counts of a quest's progress text ("1,3,0").
std::vector<int> ProgressOf(const std::string& text) {
  std::vector<int> out;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) out.push_back(part.empty() ? 0 : std::stoi(part));
  return out;
}

// The templates of the shipped event ships and tentacles, read from the event tables.
std::set<std::string> EventShipTemplates() {
  std::set<std::string> out;
  const auto events = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "events/events.json").value_or(""),
                                            nullptr, false);
  if (events.is_object())
    for (const auto& e : events.value("roamingShips", nlohmann::json::array())) out.insert(e.value("shipPrefab", ""));
  const auto kraken = nlohmann::json::parse(engine::ReadFileText(engine::SourceDataDir() / "events/kraken.json").value_or(""),
                                            nullptr, false);
  if (kraken.is_object()) out.insert(kraken.value("tentaclePrefab", ""));
  out.erase("");
  return out;
}

}  // namespace

TEST_F(PlayerEndToEnd, ANewCaptainsFirstTenMinutesAreSafeFinishTheFirstVoyageAndMeetAnotherNewcomer) {
  const bot::GameProtocol& protocol = rig.protocol();
  const std::set<std::string> eventShips = EventShipTemplates();
  ASSERT_GE(eventShips.size(), 2u) << "the roaming ships' and the tentacles' templates";
  const auto first = Register("ilkgun");
  const auto second = Register("komsu");
  ASSERT_TRUE(first && second);
  ASSERT_TRUE(startServer()) << "server start: not listening" << report();
  Watched<FirstHourMirror> captain(protocol, "ilkgun", first->token);
  Sailor newcomer(protocol, "komsu", second->token);
  Crew until{rig, {&captain, &newcomer}};
  FirstHourMirror& quests = captain.mirror;
  ASSERT_TRUE(Board(rig, captain, until) && until(10, [&] { return quests.level > 0 && captain.clock.seconds >= 0; }))
      << "log in" << report();
  const uint32_t own = captain.client.shipNetId();
  ASSERT_EQ(captain.sea.OwnShip()->hp, captain.sea.OwnShip()->maxHp);

  // Orders to sail, at most one a second, as the sea view's clicks give them.
  struct Helm {
    Sailor& s;
    const bot::GameProtocol& protocol;
    uint16_t seq = 0;
    double next = 0;
    void To(engine::Vec2 goal, double now) {
      const auto* ship = s.sea.OwnShip();
      if (!ship || now < next) return;
      next = now + 1.0;
      s.client.Command(protocol.player().moverIndex, protocol.player().moveCall, engine::Vec3{goal.x, goal.y, 0},
                       ship->position, ++seq);
    }
  };
  Helm captainHelm{captain, protocol}, newcomerHelm{newcomer, protocol};
  const auto seesOtherPlayer = [&](const Sailor& s) {
    for (const auto& [id, o] : s.sea.objects())
      if (o.visible() && o.prefab == "Player" && id != s.client.shipNetId()) return true;
    return false;
  };

  // --- step: two minutes of the server's clock lying still on 1/1; the second newcomer logs
  // in meanwhile and sails to where the first one lies ---
  ASSERT_TRUE(newcomer.client.Start("127.0.0.1", rig.port(), rig.now(), 60000)) << "second newcomer: no connection";
  const size_t shotsBefore = captain.sea.shots().size();
  const double idleFrom = captain.clock.seconds;
  bool met = false;
  ASSERT_TRUE(until(
      600, [&] { return captain.clock.seconds >= idleFrom + 120 && met; },
      [&] {
        met = met || (seesOtherPlayer(captain) && seesOtherPlayer(newcomer));
        if (!met && newcomer.client.loggedIn() && newcomer.sea.OwnShip()) newcomerHelm.To(captain.sea.OwnShip()->position, now());
      }))
      << "idled " << captain.clock.seconds - idleFrom << " s of server time, met " << met << report();
  const double idled = captain.clock.seconds - idleFrom, idleEnd = now();
  int eventShots = 0;
  for (size_t i = shotsBefore; i < captain.sea.shots().size(); ++i) {
    const CombatFxMessage& shot = captain.sea.shots()[i];
    const bot::SeaView::Object* shooter = captain.sea.Find(shot.shooterNetId);
    if (shot.targetNetId == own && shooter && eventShips.contains(shooter->prefab)) ++eventShots;
  }
  EXPECT_EQ(eventShots, 0) << "an event ship or a tentacle fired at an idle newcomer";
  for (const auto& [id, o] : captain.sea.objects())
    EXPECT_FALSE(o.visible() && (o.prefab == "NpcFreedomShip" || o.prefab == "NpcMardukShip"))
        << "a roaming event ship on the starting map";
  ASSERT_GT(captain.sea.OwnShip()->hp, 0) << "sunk while idle";

  // --- step: the quest window's accept of the first voyage ---
  captain.client.Command(quests.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdAcceptQuest"), std::string("l01_voyage"));
  ASSERT_TRUE(until(10, [&] { return quests.active.count("l01_voyage") == 1; })) << "voyage taken" << report();
  const auto progress = [&] { return ProgressOf(quests.active.count("l01_voyage") ? quests.active["l01_voyage"] : ""); };
  const auto goal = [&](size_t i) { const auto p = progress(); return i < p.size() ? p[i] : 0; };

  // --- step: the sail to the voyage's cell and the marker's report there ---
  const engine::Vec2 cell = WaterNear(protocol, CoordPoint("1/1:BF 04"), kTrophyMap);
  ASSERT_TRUE(until(120, [&] { return engine::Vec2::Distance(captain.sea.OwnShip()->position, cell) < 2.0f; },
                    [&] { captainHelm.To(cell, now()); }))
      << "sailed to the voyage's cell" << report();
  captain.client.Command(quests.questIndex, net::RemoteCallId("PlayerQuestOnline", "CmdNotifyCoordReached"),
                         std::string("l01_voyage"), int32_t{0});
  ASSERT_TRUE(until(10, [&] { return goal(0) == 1; })) << "progress " << quests.active["l01_voyage"] << report();

  // --- step: the nearest coins and then the nearest chest, sailed onto until the voyage ends ---
  const auto nearest = [&](const char* prefab) -> std::optional<engine::Vec2> {
    const auto* ship = captain.sea.OwnShip();
    std::optional<engine::Vec2> best;
    for (const auto& [id, o] : captain.sea.objects())
      if (o.visible() && o.prefab == prefab &&
          (!best || engine::Vec2::Distance(o.position, ship->position) < engine::Vec2::Distance(*best, ship->position)))
        best = o.position;
    return best;
  };
  const engine::Vec2 centre = WaterNear(protocol, protocol.MapCentre(kTrophyMap, kMapLayer), kTrophyMap);
  ASSERT_TRUE(until(
      300, [&] { return quests.completed.count("l01_voyage") == 1; },
      [&] {
        const auto target = goal(1) < 4 ? nearest("Glitter") : nearest("Chest");
        captainHelm.To(target.value_or(centre), now());
      }))
      << "progress " << quests.active["l01_voyage"] << report();
  EXPECT_EQ(quests.active.count("l01_voyage"), 0u) << "the finished voyage leaves the active list";
  ASSERT_TRUE(until(10, [&] { return quests.completions.count("l01_voyage") == 1; })) << "the voyage's reward" << report();
  EXPECT_NE(quests.completions["l01_voyage"], "") << "the reward's summary";
  EXPECT_EQ(quests.unreadable + captain.sea.unreadable() + captain.counters.malformed, 0u) << "unreadable messages";
  std::printf("first ten minutes: idled %.0f s of server time, the voyage sailed in %.1f s\n", idled, now() - idleEnd);
  Finish({&captain.client, &newcomer.client});
}
