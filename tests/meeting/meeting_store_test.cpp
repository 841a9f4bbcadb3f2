// The meetings store over a real support folder: what it reads, writes, sets aside and
// deletes.
#include "meeting_test_support.h"

#include "fakes/fake_clock.h"
#include "meeting/meeting_json.h"
#include "meeting/meeting_processor.h"
#include "meeting/meeting_store.h"
#include "store/store.h"

#include "support/file_mode.h"
#include "support/folder_snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace meeting_test;

// Gives `path` a few bytes so a test can later check whether the store deleted or kept that file;
// the content is never read back.
void touch(const QString &path)
{
    writeFile(path, "m4a");
}

// Writes `meetings` as the file and waits for nothing: the store reads it as it is.
void writeMeetings(const QList<Meeting> &meetings)
{
    // writeFile asserts that the open succeeds, and it cannot succeed until the support folder
    // exists.
    QDir().mkpath(Store::supportDir());
    writeFile(meetingsPath(), meeting_json::encodeFile(meetings));
}

// Flushes first so the file holds every change made so far. It then requires that the file decodes
// with no damage, so a test comparing the list also shows the save was whole.
QList<Meeting> onDisk()
{
    MeetingStore::flush();
    const meeting_json::Decoded decoded = meeting_json::decodeFile(readFile(meetingsPath()));
    EXPECT_FALSE(decoded.damaged);
    return decoded.meetings;
}

TEST(MeetingStore, NoFileStartsEmptyAndWritesOnlyAtTheFirstChange)
{
    MeetingStore store;
    EXPECT_TRUE(store.items().isEmpty());
    MeetingStore::flush();
    EXPECT_FALSE(QFile::exists(meetingsPath()));
    EXPECT_EQ(store.file(), meetingsPath());

    const Meeting meeting = sampleMeeting();
    store.upsert(meeting);
    EXPECT_EQ(onDisk(), QList<Meeting>{meeting});
    EXPECT_EQ(QFileInfo(MeetingStore::dir()).absoluteFilePath(),
        QFileInfo(Store::supportDir() + QStringLiteral("/reunions")).absoluteFilePath());
    // 0x0077 covers every group and other permission bit, so the recordings folder must be open to
    // its owner only.
    EXPECT_EQ(QFileInfo(MeetingStore::dir()).permissions() & 0x0077, QFileDevice::Permissions{});
}

TEST(MeetingStore, UpsertPutsANewMeetingFirstAndAKnownOneInItsPlace)
{
    MeetingStore store;
    const Meeting first = sampleMeeting(QStringLiteral("un"));
    const Meeting second = sampleMeeting(QStringLiteral("deux"));
    store.upsert(first);
    store.upsert(second);
    Meeting changed = first;
    changed.title = QStringLiteral("un, revu");
    store.upsert(changed);
    // After un, then deux, deux is first; upserting un again with a new title leaves it second, so
    // a known id keeps its place instead of moving to the front.
    EXPECT_EQ(store.items(), (QList<Meeting>{second, changed}));
    EXPECT_EQ(onDisk(), store.items());
    EXPECT_FALSE(store.saveFailing());
}

TEST(MeetingStore, UpdateOfADeletedMeetingChangesNothing)
{
    MeetingStore store;
    const Meeting kept = sampleMeeting(QStringLiteral("gardée"));
    const Meeting gone = sampleMeeting(QStringLiteral("supprimée"));
    store.upsert(kept);
    store.upsert(gone);
    store.remove(gone.id);
    MeetingStore::flush();
    const QByteArray before = readFile(meetingsPath());
    // The spy is made after the setup so that only what update emits is counted.
    QSignalSpy changes(&store, &MeetingStore::itemsChanged);

    Meeting late = gone;
    late.status = meeting_status::done;
    // The removed meeting's id is no longer held, so update returns false. It writes nothing,
    // emits nothing and does not bring the meeting back.
    EXPECT_FALSE(store.update(late));
    MeetingStore::flush();
    EXPECT_EQ(readFile(meetingsPath()), before);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(store.items(), QList<Meeting>{kept});

    Meeting done = kept;
    done.status = meeting_status::done;
    done.summary = {QStringLiteral("Un point.")};
    EXPECT_TRUE(store.update(done));
    EXPECT_EQ(onDisk(), QList<Meeting>{done});
}

TEST(MeetingStore, DeleteRemovesBothRecordingsEvenWhenOneIsMissing)
{
    MeetingStore store;
    const Meeting one = sampleMeeting(QStringLiteral("un"));
    const Meeting other = sampleMeeting(QStringLiteral("autre"));
    store.upsert(other);
    store.upsert(one);
    // `one` has only a microphone recording while `other` has both, so removing `one` must go
    // through even though its second recording is missing.
    touch(MeetingStore::micRecording(one.id));
    touch(MeetingStore::micRecording(other.id));
    touch(MeetingStore::soundRecording(other.id));
    // A recording's name is the meeting's id text followed by "-micro.m4a".
    EXPECT_TRUE(
        MeetingStore::micRecording(one.id).endsWith(Meeting::idText(one.id) + QStringLiteral("-micro.m4a")));

    store.remove(one.id);
    EXPECT_FALSE(QFile::exists(MeetingStore::micRecording(one.id)));
    EXPECT_EQ(store.items(), QList<Meeting>{other});
    EXPECT_EQ(onDisk(), QList<Meeting>{other});
    EXPECT_TRUE(QFile::exists(MeetingStore::micRecording(other.id)));
    EXPECT_TRUE(QFile::exists(MeetingStore::soundRecording(other.id)));

    // An unknown id writes the same list again.
    QFile::remove(meetingsPath());
    // With the file deleted first, a missing save would make readFile in onDisk fail, so the
    // rewrite can be seen.
    store.remove(one.id);
    EXPECT_EQ(onDisk(), QList<Meeting>{other});
}

TEST(MeetingStore, AMeetingLeftUnderWayLoadsFailedAndTheFileChangesAtTheNextSave)
{
    Meeting recording = sampleMeeting();
    recording.status = meeting_status::recording;
    Meeting processing = sampleMeeting();
    processing.status = meeting_status::processing;
    processing.note = QStringLiteral("Le son des participants n'a pas été capté.");
    Meeting done = sampleMeeting();
    writeMeetings({recording, processing, done});
    const QByteArray original = readFile(meetingsPath());

    MeetingStore store;
    ASSERT_EQ(store.items().size(), 3);
    for (int i : {0, 1}) {
        // Both the recording and the processing meeting load as failed, and the processing one's
        // own note is replaced by the interruption note.
        EXPECT_EQ(store.items()[i].status, meeting_status::failed);
        EXPECT_EQ(store.items()[i].note, QStringLiteral("Interrompue avant la fin."));
    }
    EXPECT_EQ(store.items()[2], done);
    MeetingStore::flush();
    // Loading alone changes nothing on disk; the failed status reaches the file only with the next
    // save.
    EXPECT_EQ(readFile(meetingsPath()), original);

    store.upsert(sampleMeeting(QStringLiteral("nouvelle")));
    const QList<Meeting> written = onDisk();
    ASSERT_EQ(written.size(), 4);
    // Index 1 is the formerly recording meeting, because the new meeting went in at index 0.
    EXPECT_EQ(written[1].status, meeting_status::failed);
}

TEST(MeetingStore, ADamagedFileIsSetAsideWholeAndTheGoodRecordsKept)
{
    const Meeting good = sampleMeeting(QStringLiteral("bonne"));
    const Meeting other = sampleMeeting(QStringLiteral("autre"));
    QJsonArray array = QJsonDocument::fromJson(meeting_json::encodeFile({good, other})).array();
    QJsonObject broken = array[0].toObject();
    broken.remove(QStringLiteral("title"));
    QJsonObject braces = array[0].toObject();
    // The id wrapped in braces and the "../x" id are not kept, and neither is the record missing
    // its title; only good and other survive.
    braces.insert(QStringLiteral("id"), QString(QStringLiteral("{") + Meeting::idText(good.id) + u'}'));
    QJsonObject path = array[0].toObject();
    path.insert(QStringLiteral("id"), QStringLiteral("../x"));
    const QByteArray damaged
        = QJsonDocument(QJsonArray{broken, array[0], braces, path, array[1]}).toJson(QJsonDocument::Compact);
    writeMeetings({});
    writeFile(meetingsPath(), damaged);
    // What a careless store would delete for the bad ids.
    const QString outside = Store::supportDir() + QStringLiteral("/x-micro.m4a");
    // From the recordings folder, "../x" plus "-micro.m4a" reaches this file, so its survival
    // shows the bad ids deleted nothing outside that folder.
    touch(outside);

    const fakes::ManualClock clock(QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc()));
    {
        // The inner scope destroys the store before the set-aside file and the folder are checked.
        MeetingStore store(clock);
        EXPECT_FALSE(store.unreadable());
        EXPECT_EQ(store.items(), (QList<Meeting>{good, other}));
        EXPECT_EQ(onDisk(), (QList<Meeting>{good, other}));
        // Iterates over a copy because each remove changes items().
        for (const Meeting &meeting : QList<Meeting>(store.items()))
            store.remove(meeting.id);
    }
    // The set-aside name carries the clock's seconds, 1780000000 here.
    EXPECT_EQ(readFile(Store::supportDir() + QStringLiteral("/meetings-illisible-1780000000.json")), damaged);
    EXPECT_EQ(supportEntries(QStringLiteral("meetings-illisible-")).size(), 1);
    EXPECT_TRUE(QFile::exists(outside));

    // Opened again, the file is whole: nothing more is set aside.
    MeetingStore again(clock);
    EXPECT_TRUE(again.items().isEmpty());
    // The reopened file is whole and empty, so the count stays at one set-aside file.
    EXPECT_EQ(supportEntries(QStringLiteral("meetings-illisible-")).size(), 1);
}

// A file cut short (a full disk, a copy interrupted): the whole records before the cut are
// kept, as the history keeps its own, and the damaged file is set aside byte for byte.
TEST(MeetingStore, AFileCutShortKeepsItsWholeRecordsAndSetsTheRestAside)
{
    const Meeting first = sampleMeeting(QStringLiteral("première"));
    const Meeting second = sampleMeeting(QStringLiteral("seconde"));
    const QByteArray whole = meeting_json::encodeFile({first, second});
    // For the single-meeting encoding "[rec]" this is the index of ']'. In `whole`, "[rec,rec2]",
    // the first firstEnd bytes are "[rec", so cutting there leaves the first record complete.
    const qsizetype firstEnd = meeting_json::encodeFile({first}).size() - 1; // before its ']'
    struct Cut {
        qsizetype at;
        QList<Meeting> kept;
    };
    for (const Cut &cut : {Cut{whole.size() * 8 / 10, {first}}, Cut{firstEnd + 1, {first}},
             Cut{whole.size() - 1, {first, second}}, Cut{firstEnd - 1, {}}, Cut{1, {}}}) {
        SCOPED_TRACE(cut.at);
        // Each cut uses the same clock and so the same set-aside name; clearing the folder keeps
        // an earlier cut's file from being found.
        QDir(Store::supportDir()).removeRecursively();
        const QByteArray damaged = whole.left(cut.at);
        writeMeetings({});
        writeFile(meetingsPath(), damaged);
        const fakes::ManualClock clock(QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc()));

        MeetingStore store(clock);
        // Even a file cut down to "[" is not unreadable once it has been set aside; compare the
        // test below, where setting aside fails and unreadable is true.
        EXPECT_FALSE(store.unreadable());
        EXPECT_EQ(store.items(), cut.kept);
        EXPECT_EQ(onDisk(), cut.kept);
        EXPECT_EQ(
            readFile(Store::supportDir() + QStringLiteral("/meetings-illisible-1780000000.json")), damaged);
    }
}

TEST(MeetingStore, OpeningRemovesWhatInterruptedWritesLeftAndMakesTheFilePrivate)
{
    writeMeetings({sampleMeeting()});
    ::chmod(QFile::encodeName(meetingsPath()).constData(), 0644);
    // Left an hour ago: a younger one may be another process's write under way.
    for (const char *left : {"meetings.json.parlio-Ab12Cd", "meetings.json.parlio-zz99ZZ"}) {
        writeFile(Store::supportDir() + u'/' + QString::fromLatin1(left), "à moitié");
        // Aged an hour so these count as abandoned, unlike a younger file that another write could
        // still be using.
        test_support::ageEntry(Store::supportDir() + u'/' + QString::fromLatin1(left), 3600);
    }
    writeFile(Store::supportDir() + QStringLiteral("/meetings.json.sauve"), "de l'utilisateur");

    MeetingStore store;
    EXPECT_EQ(store.items().size(), 1);
    // Only the two leftovers go; "meetings.json.sauve" is kept.
    EXPECT_EQ(supportEntries(QStringLiteral("meetings.json")),
        (QStringList{QStringLiteral("meetings.json"), QStringLiteral("meetings.json.sauve")}));
    // Opening turns the 0644 set above into 0600.
    EXPECT_EQ(test_support::modeOf(meetingsPath()), 0600);
}

TEST(MeetingStore, AFileThatCannotBeSetAsideIsLeftAloneAndFailedSavesAreTold)
{
    const Meeting good = sampleMeeting();
    writeMeetings({});
    // The record is placed in an array and followed by a bare 42, so one record is whole and one
    // is damaged.
    const QByteArray damaged = "[" + meeting_json::encodeFile({good}).mid(1).chopped(1) + ",42]";
    writeFile(meetingsPath(), damaged);
    // The name it would be set aside under is taken by a folder.
    const fakes::ManualClock clock(QDateTime::fromSecsSinceEpoch(1'780'000'000, QTimeZone::utc()));
    // A folder takes the set-aside name, so the damaged file cannot be moved away.
    ASSERT_TRUE(QDir().mkpath(Store::supportDir() + QStringLiteral("/meetings-illisible-1780000000.json")));

    MeetingStore store(clock);
    EXPECT_TRUE(store.unreadable());
    EXPECT_EQ(store.items(), QList<Meeting>{good});
    QSignalSpy failed(&store, &MeetingStore::saveFailed);
    store.upsert(sampleMeeting(QStringLiteral("nouvelle")));
    // Counted right after upsert with no wait: while the file cannot be set aside, the save is
    // refused at once and the damaged bytes stay untouched.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(store.saveFailing());
    MeetingStore::flush();
    EXPECT_EQ(readFile(meetingsPath()), damaged);
}

TEST(MeetingStore, AWriteThatFailsIsTold)
{
    MeetingStore store;
    // A folder where the file should be: the replacement cannot be made.
    ASSERT_TRUE(QDir().mkpath(meetingsPath()));
    QSignalSpy failed(&store, &MeetingStore::saveFailed);
    store.upsert(sampleMeeting());
    MeetingStore::flush();
    // Here the failure is reported later, after the write, hence the wait.
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_TRUE(store.saveFailing());

    ASSERT_TRUE(QDir(meetingsPath()).removeRecursively());
    store.upsert(sampleMeeting(QStringLiteral("encore")));
    MeetingStore::flush();
    // Gives any queued notification of the second save a chance to arrive before its state is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(store.saveFailing());
    // A save that succeeds clears saveFailing without emitting saveFailed again.
    EXPECT_EQ(failed.count(), 1);
}

TEST(MeetingStore, LoadingAndSavingNeverRewritesTheTranscript)
{
    // A second pass of the echo filter would drop the first line: dropping the "Toi" line at
    // 10 s, which the first pass did, lengthened the first line's turn up to the echo at 47 s.
    Meeting meeting = sampleMeeting();
    meeting.lines = {{0, QStringLiteral("Toi"), QStringLiteral("on commence par le budget du trimestre")},
        {12, QStringLiteral("Participants"), QStringLiteral("la salle est réservée pour jeudi matin")},
        {47, QStringLiteral("Participants"), QStringLiteral("on commence par le budget du trimestre")},
        {60, QStringLiteral("Toi"), QStringLiteral("merci à tous pour aujourd'hui")}};
    // This shows the echo filter would change these lines, so the equality checks below prove the
    // store never ran it on load or save.
    ASSERT_NE(MeetingProcessor::withoutEcho(meeting.lines), meeting.lines);
    writeMeetings({meeting});

    for (int run = 0; run < 2; ++run) {
        MeetingStore store;
        // Each run adds one meeting, so run r opens the original plus r new ones.
        ASSERT_EQ(store.items().size(), run + 1);
        // New meetings go first, so last() is the original meeting.
        EXPECT_EQ(store.items().last().lines, meeting.lines);
        store.upsert(sampleMeeting(QString::number(run)));
    }
    EXPECT_EQ(onDisk().last().lines, meeting.lines);
}

TEST(MeetingStore, APreviewNeverTouchesTheDisk)
{
    const Meeting shown = sampleMeeting();
    writeMeetings({sampleMeeting(QStringLiteral("sur le disque"))});
    const QByteArray before = readFile(meetingsPath());
    touch(MeetingStore::micRecording(shown.id));

    // A store made from a list is a preview: it keeps its changes in memory, leaves the file
    // unwritten and deletes no recordings.
    MeetingStore preview(QList<Meeting>{shown});
    EXPECT_TRUE(preview.isPreview());
    EXPECT_EQ(preview.file(), meetingsPath());
    EXPECT_EQ(preview.items(), QList<Meeting>{shown});
    preview.upsert(sampleMeeting(QStringLiteral("ajoutée")));
    EXPECT_EQ(preview.items().size(), 2);
    preview.remove(shown.id);
    MeetingStore::flush();
    EXPECT_EQ(readFile(meetingsPath()), before);
    EXPECT_TRUE(QFile::exists(MeetingStore::micRecording(shown.id)));
}

TEST(MeetingStore, TheSharedStoreOpensTheFileOnce)
{
    writeMeetings({sampleMeeting()});
    // The first call to shared() reads the file, which holds one meeting.
    EXPECT_EQ(MeetingStore::shared().items().size(), 1);
    EXPECT_EQ(&MeetingStore::shared(), &MeetingStore::shared());
    // install replaces the shared store, so later calls see the installed empty one.
    MeetingStore::install(std::make_unique<MeetingStore>(QList<Meeting>{}));
    EXPECT_TRUE(MeetingStore::shared().items().isEmpty());
}

} // namespace
