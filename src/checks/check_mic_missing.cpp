// --micmissingtest <png>: the chosen microphone is not connected; how the dictation recorder
// and the meeting microphone fall back, the note the user would read, and the pill showing
// that note drawn into the file.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/mic_choice.h"

#include "app/model/overlay_model.h"
#include "audio/capture/meeting_mic.h"
#include "audio/capture/recorder.h"
#include "look/engine_setup.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <cmath>
#include <memory>

namespace checks {

namespace {

// A dynamic microphone nobody has plugged in.
const QString missingMic = QStringLiteral("Shure SM7B");

// The pill in its listening state with the note as its badge, padded by 14 points over an
// opaque slate background, at its own size. Returns the hosting view's width in points;
// the picture is written to `pngFile` (a failure to write is not reported).
double drawPill(const QString &note, const QString &pngFile)
{
    OverlayModel model;
    model.setPhase(OverlayPhase::listening());
    model.setLevel(0.5);
    model.setBadge(note);

    QQmlEngine engine;
    look::prepareEngine(engine);
    QQmlComponent component(&engine);
    component.setData(R"(import QtQuick
import Parlio.App
Rectangle {
    id: host
    required property var pillModel
    color: Qt.rgba(74 / 255, 85 / 255, 104 / 255, 1)
    implicitWidth: pill.implicitWidth + 28
    implicitHeight: pill.implicitHeight + 28
    PillBody { id: pill; x: 14; y: 14; model: host.pillModel }
}
)",
        QUrl(QStringLiteral("qrc:/parlio-checks/MissingMicPill.qml")));
    if (!component.isReady()) {
        qWarning().noquote() << component.errorString();
        return 0;
    }
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{QStringLiteral("pillModel"), QVariant::fromValue(&model)}}));
    auto *host = qobject_cast<QQuickItem *>(object.get());
    if (!host) {
        qWarning().noquote() << component.errorString();
        return 0;
    }

    QQuickWindow window;
    window.setFlags(Qt::FramelessWindowHint);
    host->setParentItem(window.contentItem());
    const QSizeF size(std::ceil(host->implicitWidth()), std::ceil(host->implicitHeight()));
    host->setSize(size);
    window.resize(size.toSize());
    spin(0.3);
    window.grabWindow().save(pngFile, "PNG");
    return host->width();
}

} // namespace

int micMissingCheck(const QString &pngFile)
{
    const SavedMicChoice saved;
    SavedMicChoice::choose(QStringLiteral("absent"), missingMic);

    audio::Recorder recorder;
    recorder.start();
    const QString note = recorder.fallbackNote();
    say({QStringLiteral("dictée | repli :"), truth(recorder.fellBack()), QStringLiteral("|"), note});
    recorder.stop();
    QFile::remove(recorder.url());

    // Where a take would be written, the run's own folder when the shared one is refused.
    const QString scratch = platform::folders::scratchDir();
    const QString meetingFile
        = scratch.isEmpty() ? QString() : QDir(scratch).filePath(QStringLiteral("micmissing.m4a"));
    auto meeting = meetingFile.isEmpty()
        ? nullptr
        : audio::MeetingMic::create(meetingFile, audio::Recorder::Settings::rate);
    say({QStringLiteral("réunion | repli :"), truth(meeting && meeting->fellBack()),
        QStringLiteral("| écoute :"), meeting ? meeting->listeningTo() : QStringLiteral("rien")});
    if (meeting)
        meeting->stop();
    if (!meetingFile.isEmpty())
        QFile::remove(meetingFile);

    say({QStringLiteral("largeur pastille :"), number(drawPill(note, pngFile))});
    return 0;
}

int runMicMissingCheck(CheckStart start)
{
    // The pill is drawn in memory: the check needs no display.
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::offscreen);
    return micMissingCheck(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)));
}

} // namespace checks
