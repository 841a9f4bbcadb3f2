/*
 * A microphone double and helpers that build a LiveNotes and feed it slices by hand. The double's
 * factory records the track and state callback that LiveNotes passes in, so a test can push slices
 * or report microphone state through them. open replaces notes and sends every display and issue
 * into shown and issues, which open never clears. deliver writes a slice file into the notes'
 * folder, hands it to the matching track and runs one pass of the event loop; until and settle
 * pump the Qt event loop, since the notes answer through queued work. The short form of deliver
 * dereferences notes, so open must run first.
 */
#include "live_notes_fixture.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>

namespace {

// Counts calls on the MicDouble it refers to; it keeps only a reference, so that MicDouble must
// outlive it.
class FakeMicrophone final : public LiveMicrophone {
public:
    explicit FakeMicrophone(MicDouble &rig)
        : rig_(rig)
    {
    }
    void start() override { ++rig_.starts; }
    void stop() override { ++rig_.stops; }

private:
    MicDouble &rig_;
};

} // namespace

LiveMicrophone::Factory MicDouble::factory()
{
    // Captures this, so the MicDouble must outlive every LiveNotes built from the factory; each
    // call overwrites track and onState, which therefore always belong to the microphone made
    // last.
    return [this](std::shared_ptr<LiveTrack> fed, std::function<void(bool)> state) {
        track = std::move(fed);
        onState = std::move(state);
        return std::make_unique<FakeMicrophone>(*this);
    };
}

LiveNotesFixture::LiveNotesFixture() = default;

LiveNotesFixture::~LiveNotesFixture()
{
    // Tears the notes down explicitly before the model, the microphone double and the relay base
    // that it was built on.
    notes.reset();
}

LiveNotes &LiveNotesFixture::open(bool watching)
{
    // Assigning destroys any previous instance first, so a loop of cases gets a fresh LiveNotes
    // each time; shown and issues keep growing unless the test clears them.
    notes = std::make_unique<LiveNotes>(1000.0, mic.factory(), setup());
    notes->onLines = [this](QList<MeetingLine> lines) { shown.append(lines); };
    notes->onIssue = [this](std::optional<QString> issue) { issues.append(issue); };
    notes->startMic();
    notes->setWatching(watching);
    return *notes;
}

LiveNotes::Setup LiveNotesFixture::setup()
{
    LiveNotes::Setup made;
    made.model = &model;
    return made;
}

LiveChunk LiveNotesFixture::deliver(
    LiveNotes &target, const QString &who, double start, double seconds, bool written)
{
    // Only "Toi" goes to the microphone's track (mic.track); every other name goes to the notes'
    // system track.
    const bool yours = who == u"Toi";
    // Named apart from the slices a track cuts itself ("son-1.m4a", …): a test that also feeds
    // the track would otherwise have its slice written over by the track's worker.
    const QString name = QStringLiteral("faux-%1-%2.m4a")
                             .arg(yours ? QStringLiteral("micro") : QStringLiteral("son"))
                             .arg(++made);
    const LiveChunk chunk{
        QDir(target.folder()).filePath(name), start, seconds, who, 0.5f, QStringLiteral("pause")};
    QFile file(chunk.path);
    // With written false the file is never created, so the chunk names a path that does not exist;
    // close on a file that was never opened has no effect.
    if (written && file.open(QIODevice::WriteOnly))
        file.write("SLICE " + name.toUtf8());
    file.close();
    const std::shared_ptr<LiveTrack> track = yours ? mic.track : target.system();
    track->onChunk(chunk);
    // settle(0) still runs one pass, so work queued by the handover runs before the chunk is
    // returned.
    settle(0);
    return chunk;
}

bool LiveNotesFixture::until(const std::function<bool()> &done, double seconds)
{
    // done is checked before each pass, so a condition already true returns at once; each pass
    // lasts at most 20 ms, so a 5 s limit can overrun by about one pass.
    const QDeadlineTimer deadline(qint64(seconds * 1000));
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void LiveNotesFixture::settle(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // do-while: even settle(0) processes events once, for up to 10 ms.
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    while (!deadline.hasExpired());
}

void LiveNotesFixture::setLocalTranscription(bool on)
{
    // The setting stays written for later cases and later tests unless one sets it back.
    Prefs::d().setValue(QStringLiteral("localTranscription"), on);
}

QJsonObject LiveNotesFixture::segment(double start, double end, const QString &text)
{
    // Builds one segment with the same keys that the relay's timed answers carry.
    return {{QStringLiteral("debut"), start}, {QStringLiteral("fin"), end}, {QStringLiteral("texte"), text}};
}

fakes::ScriptedAnswer LiveNotesFixture::timed(const QJsonArray &segments)
{
    return fakes::FakeRelay::timed(QStringLiteral("texte"), segments);
}
