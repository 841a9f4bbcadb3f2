// The history's tests run with a player of kept recordings that plays nothing
// (fakes::FakeRecordingPlayer, reachable through historyTest::recordings()) and short waits.
#include "history_test_support.h"

#include "pages/dictation_row_model.h"
#include "pages/history_model.h"
#include "pages/player.h"

#include "support/temp_home.h"

namespace historyTest {

namespace {

std::shared_ptr<fakes::FakeRecordingPlayer::Log> recordingLog;

} // namespace

fakes::FakeRecordingPlayer::Log &recordings()
{
    return *recordingLog;
}

Dictation record(const QString &text, const QDateTime &date)
{
    Dictation d;
    d.date = date;
    d.text = text;
    d.raw = text;
    d.seconds = 3;
    d.appName = QStringLiteral("Notes");
    d.appPath = QStringLiteral("/usr/share/applications/notes.desktop");
    return d;
}

Dictation failedRecord(const QDateTime &date, const QString &audio)
{
    Dictation d = record(QString(), date);
    d.status = QStringLiteral("failed");
    d.failure = QStringLiteral("Pas de connexion"); // the pill's words, which the row does not repeat
    d.audio = audio;
    return d;
}

} // namespace historyTest

namespace {

const bool registered = [] {
    test_support::onEachTest([] {
        auto output = std::make_unique<fakes::FakeRecordingPlayer>();
        historyTest::recordingLog = output->log();
        platform::RecordingPlayer::install(std::move(output));
        Player::install(std::make_unique<Player>(platform::RecordingPlayer::shared()));
        DictationRowModel::setCopiedDelayForTesting(std::chrono::milliseconds(40));
        HistoryModel::setSearchDelayForTesting(std::chrono::milliseconds(40));
    });
    return true;
}();

} // namespace
