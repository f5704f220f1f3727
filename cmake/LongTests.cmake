# Read by ctest after the test programs have listed their cases. A fresh tree has no times of
# its own, and ctest starts the cases with the highest COST first: the longest cases of the
# suite take their seconds (a whole run of the sanitised tree on eight jobs, on a busy
# machine) as their cost, so that each starts before the shorter ones that can fill the
# processors beside it. A case that is renamed or gone is passed over; one that runs long
# belongs here.
set(tdw_long_tests
  230 PlayerEndToEnd.PassesTheFirstLevelTestInPlayAndKeepsLevelTwoOverARestart
  185 PlayerEndToEnd.ANewCaptainsFirstTenMinutesAreSafeFinishTheFirstVoyageAndMeetAnotherNewcomer
  154 BotFeaturePanels.BonusMapTestEntersTheGreenMapWatchesTheChaseAndLeaves
  115 ScreenRuns.WideScreenRunMeasuresHudFramesAndEveryTopBarWindow
  113 ShowcaseRun.TheWholeFilmPlaysItsElevenScenesInOrderWithTheChaseToItsEndAndTheEndCard
  111 BotPlayLoop.TwentyBotsSailBuyAndFightWithoutAServerError
  107 BotFeaturePanels.TowerPanelTestKeepsEachNewStateOfTheGuildsTowerOnce
  103 ClashDemoFilm.FourteenBotsStageTheFilmAndTheHeroRecordsItWithSound
   98 ScreenRuns.ReleaseCheckAgainstItsServerHalf
   96 TrophyDemoFilm.FightsUntilTheTrophyUnlocksWorksTheRoomWritesItsTimelineAndPlays
   82 PlayerEndToEnd.TheIslandWarServerFillsTheArenaWithDemoPlayerShips
   74 PlayerEndToEnd.TheClashFilmsServerHalfStagesFourteenTestBotsToTheEnd
   74 RemoteShipDriven.AnotherPlayersShipSailsAndTurnsSmoothlyAtTheObserversPace
   62 BotGuildTests.HelpCallReachesGuildMatesAndMeetsTheServersCooldown
   61 PlayerEndToEnd.ABrandNewCaptainArmsFromTheFirstDayTakesTheVoyageAndSinksTheWeakestComputerShip
   59 PlayerEndToEnd.LogsInSinksAComputerShipAndKeepsTheGoldOverARestart
   56 PlayerEndToEnd.ABonusMapItemTakesTheSailorThroughItsFirstWaveAndTheLeaveKeepsTheNext
   53 ShowcaseRun.TheShipSceneIsFilmedToTheEndWithItsMarksLinesAndPictures
   52 PlayerEndToEnd.SinksThreeComputerShipsUnlocksTheBeginnerTrophyAndKeepsItsShelfOverARestart
   52 ScreenRuns.ScaleRunWaitsAMinuteForItsSlider
   51 ShowcaseActions.SafeEndsOnlyThePieceThatThrewAndTheWaitsGiveUpOnTime
   48 BotFeaturePanels.DailyMissionsTestClaimsTheFirstMissionAndWalksTheTab
   47 PlayerEndToEnd.TheShowcaseFilmsTheShipPanelIntoAVideoThatDecodes
   38 PlayerEndToEnd.ATestBotKeepsItsDamageShareOfAComputerShipAcrossAnImmediateRelog
   37 ShowcaseDump.TheDumpRunWritesABlockPerStepClosesWithTheLocationAndDoneAndQuits
   35 ShowcaseRun.AFailureOutsideTheScenesWritesFailedPutsTheChoicesBackAndQuitsWithAnError
   32 IslandWarDirector.TheFilmThroughTheRealEncoderPlaysForAMinute
   30 PlayerEndToEnd.TheDaysFirstLoginPaysTheCalendarAndASinkingCompletesADailyMission
   29 ClashDemoServer.StagesTheFilmFromJoinedToDoneAndABotThatLeavesIsSkipped
   28 PlayerEndToEnd.StopsWithinItsBoundTwentyTimesWhileBusyAndKeepsEveryPurchase
   27 BotTrophyTest.LockedTrophiesStillRunTheSequenceAndRecordTheFailures
   27 PlayerEndToEnd.ARunningHullPrizeRaisesTheMaximumAndARestartKeepsTheHitPoints
   27 ClashDemoDirector.WithoutBotsOrSwordTheTimelineKeepsItsTimesAndTheFilmSaysSwordFalse
   26 PlayerEndToEnd.TheWinterBlockFillsWithFloesAndMiniShipsAndASinkingPaysCookies)
while(tdw_long_tests)
  list(POP_FRONT tdw_long_tests seconds name)
  set_tests_properties(${name} PROPERTIES COST ${seconds})
endwhile()
