# The tests that run longest, with a rough cost (seconds on an idle
# machine): each runs in a process of its own (the other tests of a suite
# share one a few at a time, cmake/TestGroups.cmake), and ctest -j starts
# them first, so that the many short tests fill the processors around them
# instead of waiting for them at the end. (A run's own timings, in
# Testing/Temporary/CTestCostData.txt, take over once there are some.)
# ctest reads this file after the test programs' lists of tests.
set(ostrel_long_tests
  "FastPath.ComposedExpressionsAgreeWhileTheStoresMove" 30
  "FastPath.ComposedTextFoldsAgreeWhileTheStoresMove" 30
  "FastPath.ComposedShapesOfTheFirstFailingSeeds" 30
  "FastPath.ComposedShapesOfTheFirstFailingSeedsSecondHalf" 30
  "FastPath.ComposedExpressionsOfTheFirstFailingSeeds" 25
  "FastPath.ComposedExpressionsOfTheFirstFailingSeedsSecondHalf" 25
  "Scripts/EveryScript.GivesItsExpectedOutcomeWhileTheStoresMove/5" 30
  "EditorKeysRandom.HelloWithoutItsLastLineEnd" 25
  "EditorKeysRandom.BlockLoops" 25
  "EditorKeysRandom.Hello" 25
  "EditorKeysRandom.ALongLineAmongShortOnes" 25
  "OptionErrorFuzz.MutatedOptionStatementsEndInADocumentedStopLine" 25
  "FastPath.RandomArrayLoopsLeaveWhatTheGeneralPathLeaves" 25
  "FastPath.PiecesBackwardsOrOutsideTheirTextLeaveWhatTheGeneralPathLeaves" 20
  "FastPath.PiecesBackwardsOrOutsideTheirTextLeaveWhatTheGeneralPathLeavesSecondHalf" 20
  "FastPath.ComposedShapesLeaveWhatTheGeneratorWorkedOutOnBothPaths" 20
  "FastPath.ComposedShapesOfTheSecondHalfLeaveWhatTheGeneratorWorkedOutOnBothPaths" 20
  "FastPath.ComposedShapesAgreeWhileTheStoresMove" 20
  "FastPath.ComposedFilePiecesComeBackWholeWhileTheStoresMove" 20
  "FastPath.RandomTransfersLeaveWhatTheGeneralPathLeaves" 15
  "FastPath.MutatedScriptsLeaveWhatTheGeneralPathLeaves" 15
  "FastPath.ComposedExpressionsAgreeInEveryUseOnBothPaths" 15
  "PipelineFuzz.NoMutatedScriptCrashesCorruptsOrHangs" 15
  "PlotPicture.AStripChartSlidesToThePictureOfAWholeDrawing" 15
  "LineIndex.RandomFilesLoseNoByteOfTheirLastLine" 15
  "Paces/SelectionAtAPace.TheRowsShownSelectedToTheLastLineAreTheLinesCut/1" 8
  "Paces/SelectionAtAPace.TheWholeTextOrItsEndSelectedIsWhatIsCut/1" 8
  "Paces/SelectionAtAPace.TheRowsShownSelectedToTheLastLineAreTheLinesCut/0" 4
  "Paces/SelectionAtAPace.TheWholeTextOrItsEndSelectedIsWhatIsCut/0" 4
  "Paces/SelectionAtAPace.EnterAfterAFailedStepOpensTheNewLine/1" 8
  "ProgramOnADisplay.TheWindowComesBackAtItsPlaceAndSizeStartAfterStart" 10
  "ProgramOnADisplay.AlarmsGoOffBetweenStatementsAndWhileAlarmOneWaits" 6
  "ProgramOnADisplay.LongPiecesReachTheTitleBarAndTheStatusBarWhole" 6
  "TutorialDisplay.QuickyAnswersAfterTheHelpsTutorial" 12
  "OptionValueForms.EveryFormOfAValueGivesOneValueOnBothRoads" 10
  "EditorDisplayTest.ABlockTypedBeforeItsEndRunsAndItsOpenIfIsShown" 7
  "EditorDisplayTest.TheCursorLineOfTheEditorSettingsIsTheLineTypedOn" 6
  "FirstLineErrors.EachFirstLineIsRefusedWithItsOwnError" 10
  "InvIdxFuzz.DamagedIndexesAreSearchedAndUpdatedSafely" 6
  "IdeTest.OnADisplayAMenuItemChosenByKeysAndARightClickPopupRunTheirHandlers" 6
  "TableFuzz.RandomTablesBuildOrAreRefusedAndLeaveNothingBehind" 6
  "TableFuzz.SortOverTheCellsOfAMutatedFileEndsAndGivesAPermutation" 6
  "Starts/NewName.SaveAndEveryWayOutBelongToTheScriptUnderItsNewName/NormalStart" 6
  "Starts/NewName.SaveAndEveryWayOutBelongToTheScriptUnderItsNewName/CommandLine" 6)
foreach(k RANGE 0 15)
  list(APPEND ostrel_long_tests
       "OptionErrorFuzz/HugeValues.InEveryNumericOptionEndInADocumentedStopLine/${k}" 15
       "HelpExamples/HelpExamplesShare.EveryExampleGivesWhatItsTopicStates/${k}" 12)
endforeach()
foreach(k RANGE 0 3)
  list(APPEND ostrel_long_tests
       "OptionErrorFuzz/Past32Bits.CountsPositionsAndSizesEndWithoutAnOverflow/${k}" 10)
endforeach()
foreach(k RANGE 0 63)
  list(APPEND ostrel_long_tests "FastPath/EveryScriptOnBothPaths.LeavesWhatTheGeneralPathLeaves/${k}" 12)
endforeach()
foreach(k RANGE 0 31)
  list(APPEND ostrel_long_tests
       "Scripts/EveryScript.GivesItsExpectedOutcomeWhileTheStoresMove/${k}" 8)
endforeach()
foreach(k RANGE 0 4)
  list(APPEND ostrel_long_tests
       "Groups/FirstLineDisplay.AScriptWhoseFirstLineIsRefusedOpensForTheLineToBeCorrected/${k}" 12)
endforeach()
list(LENGTH ostrel_long_tests n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET ostrel_long_tests ${i} name)
  list(GET ostrel_long_tests ${j} cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endforeach()
