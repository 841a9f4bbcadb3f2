#include "checks/check_table.h"

#include "checks/call_checks.h"
#include "checks/card_checks.h"
#include "checks/dictation_checks.h"
#include "checks/film_checks.h"
#include "checks/live_chunk_check.h"
#include "checks/meeting_check.h"
#include "checks/snapshot_run.h"
#include "checks/stats_check_flags.h"
#include "checks/summary_split_check.h"
#include "checks/update_checks.h"

#include <QString>

#include <array>
#include <cstdio>

namespace checks {

namespace {

// What the flags without a check in this build lack.
constexpr const char *meetingPanel
    = "le panneau des notes de réunion n'est pas encore dans Parlio pour Linux";
constexpr const char *notYet = "cette vérification n'est pas encore dans Parlio pour Linux";

// The order is the test order: it decides which check runs when several flags are given.
const std::array<CheckFlag, 32> flagRows{{
    {"--mesure", 1, runMeasure, nullptr},
    {"--calltest", 0, runCallCheck, nullptr},
    {"--streamlive", 1, runStreamLive, nullptr},
    {"--pastetest", 0, runPasteCheck, nullptr},
    {"--streamtest", 0, runStreamCheck, nullptr},
    {"--learntest", 0, runLearnCheck, nullptr},
    {"--pointstest", 0, runPointsCheck, nullptr},
    {"--mictest", 1, runMicCheck, nullptr},
    {"--micmissingtest", 1, runMicMissingCheck, nullptr},
    {"--meetingmictest", 1, runMeetingMicCheck, nullptr},
    {"--micratetest", 1, runMicRateCheck, nullptr},
    {"--cleantest", 0, runCleanCheck, nullptr},
    {"--musictest", 2, runMusicCheck, nullptr},
    {"--mutetest", 0, runMuteCheck, nullptr},
    {"--commandfilm", 1, runCommandFilm, nullptr},
    {"--render-carte", 1, runRenderCardCheck, nullptr},
    {"--selftest", 1, runSelfTest, nullptr},
    {"--transcribetest", 1, runTranscribeCheck, nullptr},
    {"--meetingtest", 2, runMeetingCheck, nullptr},
    {"--commandtest", 0, runCommandCheck, nullptr},
    {"--transformtest", 2, runTransformCheck, nullptr},
    {"--normalize", 1, runNormalizeCheck, nullptr},
    {"--livechunktest", 1, runLiveChunkCheck, nullptr},
    {"--summarysplittest", 0, runSummarySplitCheck, nullptr},
    {"--meetingpaneltest", 0, nullptr, meetingPanel},
    {"--render-maj", 1, runRenderUpdateCheck, nullptr},
    {"--updatetest", 0, runUpdateCheck, nullptr},
    {"--calls", 0, runCallList, nullptr},
    {"--relaytest", 0, runRelayCheck, nullptr},
    {"--partagetest", 0, runSharingCheck, nullptr},
    {"--statstest", 1, runStatsCheck, nullptr},
    {"--snapshot", 1, runSnapshotCheck, nullptr},
}};

} // namespace

std::span<const CheckFlag> checkFlags()
{
    return flagRows;
}

int notBuilt(const CheckFlag &row)
{
    const QString line
        = QStringLiteral("Parlio : %1 : %2.\n")
              .arg(QString::fromLatin1(row.flag), QString::fromUtf8(row.missing ? row.missing : notYet));
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return 1;
}

} // namespace checks
