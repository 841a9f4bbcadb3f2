/*
 * Stands in for a run of the program's file-writing parts against the test's XDG folders, so the
 * files tests can check what a run leaves behind. runParlio goes through the steps a start and a
 * session take in order: launch tidy, history store, meetings, session, on-device model, local
 * backend, a dictation and purge, meeting recordings and scratch folders, the mute marker and
 * shared statistics. It ends with a flush and returns a Run whose flags say which of those steps
 * produced their files. ownedRoots and notPrivate let a test walk the four roots and list every
 * entry that is not a 0700 folder or a 0600 file. historyTexts and sortedTexts reduce a history to
 * sorted texts, so comparisons do not depend on record order.
 */
#include "files_rig.h"

#include "account/session_store.h"
#include "account/stats_sync_files.h"
#include "account/stored_session.h"
#include "audio/local/model_files.h"
#include "audio/system_audio.h"
#include "localbackend/local_backend.h"
#include "meeting/launch_tidy.h"
#include "meeting/meeting_scratch.h"
#include "meeting/meeting_store.h"
#include "platform/folders.h"
#include "platform/m4a_writer.h"
#include "platform/output_mute.h"
#include "platform/private_file.h"
#include "store/defaults.h"
#include "store/file_bytes.h"
#include "store/history_file.h"
#include "store/prefs.h"

#include "fakes/fake_clock.h"
#include "support/folder_snapshot.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace files_rig {

namespace {

// Sample rate of every rig recording; writeRecording passes rigRate frames, so each file holds
// exactly one second.
constexpr int rigRate = 16000;

// The id of a dictation and of a meeting an earlier run kept: names a careless purge or
// delete would remove wherever its folder leads.
const QUuid earlierId(QStringLiteral("{0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D}"));

} // namespace

// Writes one second of a mono 440 Hz tone at amplitude 0.3, about 36.4 samples per period at 16000
// Hz. It returns false when the writer cannot be created or when the write or the finish fails.
bool writeRecording(const QString &path, bool fragmented)
{
    const auto writer = platform::M4aWriter::create(path, rigRate, 1, platform::M4aWriter::meetingBitRate,
        fragmented ? platform::M4aWriter::Layout::Fragmented : platform::M4aWriter::Layout::Whole);
    if (!writer)
        return false;
    std::vector<float> tone(size_t(rigRate), 0.0f);
    for (int f = 0; f < rigRate; ++f)
        tone[size_t(f)] = 0.3f * float(std::sin(2 * M_PI * 440.0 * f / rigRate));
    return writer->write(tone.data(), rigRate) && writer->finish();
}

Run runParlio(const QDateTime &now, fakes::FakeSecretStore &secrets, fakes::FakeOutputMute &output)
{
    Run run;
    // Kept static so the clock the returned store was built with still exists after the call; each
    // call moves it to the new time.
    static fakes::ManualClock clock(now);
    clock.set(now);

    // The start.
    launch_tidy::run();
    run.store = std::make_unique<Store>(clock);
    run.store->startCleanup();
    MeetingStore meetings(clock);
    Prefs::standard().setValue(QStringLiteral("vocabulary"), QStringLiteral("Parlio, Nimbo"));
    SessionStore sessions(&secrets);
    sessions.load();
    sessions.save(StoredSession{QStringLiteral("access-1"), QStringLiteral("refresh-1"), now.addSecs(3600),
        QStringLiteral("ana@example.org"), QStringLiteral("u-1"), QStringLiteral("Ana")});

    // The on-device model: its folder, a download under way, its marker.
    namespace model = audio::local::model_files;
    model::installedFolder(model::variant());
    const QString variantDir = model::variantDir(model::variant());
    // The partial download and the marker are only written once both private folders exist;
    // modelMarked stays false otherwise.
    if (platform::folders::ensurePrivateDir(model::modelsDir())
        && platform::folders::ensurePrivateDir(variantDir)) {
        const int part
            = platform::openPrivateForWriting(variantDir + QStringLiteral("/ggml-base.bin.part"), false);
        if (part >= 0)
            ::close(part);
        run.modelMarked = model::writeMarker(model::variant(), variantDir);
    }

    // The local backend of this computer, where the program puts it.
    const QString support = platform::folders::supportDir();
    localbackend::LocalBackend::Options options;
    // When there is no support folder, dataDir stays empty and start decides what happens.
    options.dataDir = support.isEmpty() ? QString() : support + QStringLiteral("/backend-local");
    localbackend::LocalBackend backend(options);
    // Started and stopped straight away: only the folder and files it leaves matter here.
    run.backendStarted = backend.start();
    backend.stop();

    // A dictation: the take in the scratch folder, kept beside the history; then a purge
    // that removes an older record and its recording.
    const QString scratch = platform::folders::scratchDir();
    run.takeRecorded = !scratch.isEmpty() && writeRecording(scratch + QStringLiteral("/parlio.m4a"), false);
    Dictation take;
    take.date = now;
    take.raw = take.text = QStringLiteral("Bonjour à tous");
    take.seconds = 1;
    // Without a take on disk nothing is kept, so take.audio stays empty.
    if (run.takeRecorded)
        run.kept = Store::keepAudio(scratch + QStringLiteral("/parlio.m4a"), take.id);
    take.audio = run.kept;
    Dictation earlier;
    earlier.id = earlierId;
    earlier.date = now.addDays(-3);
    earlier.raw = earlier.text = QStringLiteral("Il y a trois jours");
    earlier.seconds = 1;
    // Uppercase id without braces plus .m4a, the same name the privacy tests give the earlier
    // run's recording.
    earlier.audio = earlierId.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".m4a");
    run.store->add(earlier);
    run.store->add(take);
    Store::flush();
    run.store->purge(now);

    // A meeting: both recordings, its live text's folder and slice, its end's gap extract;
    // and the meeting an earlier run kept, deleted.
    Meeting meeting;
    meeting.date = 787654321.5;
    meeting.status = meeting_status::recording;
    const QString mic = MeetingStore::micRecording(meeting.id);
    // Short-circuit: the sound recording is only written when the mic path is not empty and the
    // mic write succeeded.
    run.meetingRecorded = !mic.isEmpty() && writeRecording(mic, true)
        && writeRecording(MeetingStore::soundRecording(meeting.id), true);
    meetings.upsert(meeting);
    // A copy under the earlier run's id is upserted and then removed, so a meeting delete touches
    // that id's files.
    Meeting kept = meeting;
    kept.id = earlierId;
    meetings.upsert(kept);
    meetings.remove(earlierId);
    run.liveFolder = meeting_scratch::liveFolder(scratch);
    if (run.liveFolder)
        writeRecording(run.liveFolder->path() + QStringLiteral("/micro-1.m4a"), false);
    run.gapFolder = meeting_scratch::gapFolder(scratch);
    if (run.gapFolder)
        writeRecording(run.gapFolder->path() + QStringLiteral("/") + meeting.idText(meeting.id)
                + QStringLiteral("-0.m4a"),
            false);

    // The sound muted during a dictation: its marker in the state folder.
    output.defaultName = QStringLiteral("sortie");
    // The output starts unmuted, so mute has a state to save in its marker.
    output.muted.insert(QStringLiteral("sortie"), false);
    SystemAudio::mute();

    // Statistics shared with the other computers.
    writeSharedStatistics();

    // Both stores are flushed, so everything above is on disk before the caller inspects the
    // folders.
    Store::flush();
    MeetingStore::flush();
    return run;
}

QStringList ownedRoots()
{
    return {platform::folders::supportPath(),
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/Parlio"),
        qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/parlio"),
        qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Parlio")};
}

void writeSharedStatistics()
{
    stats_sync_files::writePending(stats_sync_files::pendingPath(), {{QStringLiteral("2026-03-10")}, true});
    RemoteDay day;
    day.jour = QStringLiteral("2026-03-09");
    day.device = QStringLiteral("autre");
    day.numbers.mots = 12;
    stats_sync_files::writeOthers(stats_sync_files::othersPath(), {day});
}

Dictation dictationAt(const QString &text, const QDateTime &when)
{
    Dictation d;
    d.date = when;
    d.raw = d.text = text;
    d.seconds = 1;
    return d;
}

QStringList sortedTexts(const QList<Dictation> &dictations)
{
    QStringList texts;
    for (const Dictation &d : dictations)
        texts.append(d.raw);
    texts.sort();
    return texts;
}

QStringList historyTexts(const QString &historyFile)
{
    const std::optional<QByteArray> bytes = store::fileBytes(historyFile);
    // A missing or undecodable file gives an empty list rather than a failure.
    const std::optional<QList<Dictation>> records = bytes ? history_file::decode(*bytes) : std::nullopt;
    return sortedTexts(records.value_or(QList<Dictation>()));
}

QStringList notPrivate(const QString &root)
{
    QStringList wrong;
    // The walk does not follow links, so a link below a root is checked as a link and not as
    // whatever it points to.
    test_support::walkWithoutFollowing(root, [&](const QString &path, const struct stat &info) {
        const mode_t mode = info.st_mode & 07777;
        // Any other kind of entry or mode is reported together with its full st_mode in octal; for
        // example, a regular 0644 file shows as "path 100644".
        const bool right = (S_ISDIR(info.st_mode) && mode == 0700) || (S_ISREG(info.st_mode) && mode == 0600);
        if (!right)
            wrong.append(QStringLiteral("%1 %2").arg(path).arg(info.st_mode, 0, 8));
    });
    return wrong;
}

} // namespace files_rig
