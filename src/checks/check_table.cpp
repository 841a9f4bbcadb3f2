/*
 * Holds the check mode's flag table as a fixed array of 32 rows and hands it out as a read-only
 * span. Each row pairs a flag with the count of arguments that must follow it, the function that
 * runs the check and where that check draws. The entry point walks the rows in array order, so a
 * row's position, not the command line's order, decides which single check runs when several flags
 * are given.
 */
#include "checks/check_table.h"

#include "checks/call_checks.h"
#include "checks/card_checks.h"
#include "checks/dictation_checks.h"
#include "checks/film_checks.h"
#include "checks/live_chunk_check.h"
#include "checks/meeting_check.h"
#include "checks/meeting_panel_check.h"
#include "checks/snapshot_run.h"
#include "checks/stats_check_flags.h"
#include "checks/summary_split_check.h"
#include "checks/update_checks.h"

#include <array>

namespace checks {

namespace {

// The order is the test order: it decides which check runs when several flags are given.
// The screen column says what each check's application object draws on.
const std::array<CheckFlag, 32> flagRows{{
    {"--mesure", 1, runMeasure, CheckScreen::inMemory},
    {"--calltest", 0, runCallCheck, CheckScreen::none},
    {"--streamlive", 1, runStreamLive, CheckScreen::none},
    {"--pastetest", 0, runPasteCheck, CheckScreen::user},
    {"--streamtest", 0, runStreamCheck, CheckScreen::none},
    {"--learntest", 0, runLearnCheck, CheckScreen::none},
    {"--pointstest", 0, runPointsCheck, CheckScreen::none},
    {"--mictest", 1, runMicCheck, CheckScreen::none},
    {"--micmissingtest", 1, runMicMissingCheck, CheckScreen::inMemory},
    {"--meetingmictest", 1, runMeetingMicCheck, CheckScreen::none},
    {"--micratetest", 1, runMicRateCheck, CheckScreen::none},
    {"--cleantest", 0, runCleanCheck, CheckScreen::none},
    {"--musictest", 2, runMusicCheck, CheckScreen::none},
    {"--mutetest", 0, runMuteCheck, CheckScreen::none},
    {"--commandfilm", 1, runCommandFilm, CheckScreen::inMemory},
    {"--render-carte", 1, runRenderCardCheck, CheckScreen::inMemory},
    {"--selftest", 1, runSelfTest, CheckScreen::none},
    {"--transcribetest", 1, runTranscribeCheck, CheckScreen::none},
    {"--meetingtest", 2, runMeetingCheck, CheckScreen::none},
    {"--commandtest", 0, runCommandCheck, CheckScreen::none},
    {"--transformtest", 2, runTransformCheck, CheckScreen::none},
    {"--normalize", 1, runNormalizeCheck, CheckScreen::none},
    {"--livechunktest", 1, runLiveChunkCheck, CheckScreen::none},
    {"--summarysplittest", 0, runSummarySplitCheck, CheckScreen::none},
    {"--meetingpaneltest", 0, runMeetingPanelCheck, CheckScreen::user},
    {"--render-maj", 1, runRenderUpdateCheck, CheckScreen::inMemory},
    {"--updatetest", 0, runUpdateCheck, CheckScreen::userWhenNamed},
    {"--calls", 0, runCallList, CheckScreen::none},
    {"--relaytest", 0, runRelayCheck, CheckScreen::none},
    {"--partagetest", 0, runSharingCheck, CheckScreen::none},
    {"--statstest", 1, runStatsCheck, CheckScreen::none},
    {"--snapshot", 1, runSnapshotCheck, CheckScreen::inMemory},
}};

} // namespace

// The span views the namespace-scope array, which lives for the whole program, so a caller may
// keep it. Its length is the array's declared 32, and a row added without raising that count fails
// to compile.
std::span<const CheckFlag> checkFlags()
{
    return flagRows;
}

} // namespace checks
