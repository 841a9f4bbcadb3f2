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
const std::array<CheckFlag, 32> flagRows{{
    {"--mesure", 1, runMeasure},
    {"--calltest", 0, runCallCheck},
    {"--streamlive", 1, runStreamLive},
    {"--pastetest", 0, runPasteCheck},
    {"--streamtest", 0, runStreamCheck},
    {"--learntest", 0, runLearnCheck},
    {"--pointstest", 0, runPointsCheck},
    {"--mictest", 1, runMicCheck},
    {"--micmissingtest", 1, runMicMissingCheck},
    {"--meetingmictest", 1, runMeetingMicCheck},
    {"--micratetest", 1, runMicRateCheck},
    {"--cleantest", 0, runCleanCheck},
    {"--musictest", 2, runMusicCheck},
    {"--mutetest", 0, runMuteCheck},
    {"--commandfilm", 1, runCommandFilm},
    {"--render-carte", 1, runRenderCardCheck},
    {"--selftest", 1, runSelfTest},
    {"--transcribetest", 1, runTranscribeCheck},
    {"--meetingtest", 2, runMeetingCheck},
    {"--commandtest", 0, runCommandCheck},
    {"--transformtest", 2, runTransformCheck},
    {"--normalize", 1, runNormalizeCheck},
    {"--livechunktest", 1, runLiveChunkCheck},
    {"--summarysplittest", 0, runSummarySplitCheck},
    {"--meetingpaneltest", 0, runMeetingPanelCheck},
    {"--render-maj", 1, runRenderUpdateCheck},
    {"--updatetest", 0, runUpdateCheck},
    {"--calls", 0, runCallList},
    {"--relaytest", 0, runRelayCheck},
    {"--partagetest", 0, runSharingCheck},
    {"--statstest", 1, runStatsCheck},
    {"--snapshot", 1, runSnapshotCheck},
}};

} // namespace

std::span<const CheckFlag> checkFlags()
{
    return flagRows;
}

} // namespace checks
