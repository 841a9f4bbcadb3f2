// Records a meeting as the application does, until it is killed: the meeting controller
// with the desktop's parts, its meetings file in <support folder>. Says "recording <ID>" on
// standard output once the meeting is in the file and both of its recordings have begun.
//   meeting_recording_app <support folder>
#include "meeting/meeting_controller.h"
#include "meeting/meeting_store.h"

#include "platform/clock.h"
#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    Store::setSupportDir(QString::fromLocal8Bit(argv[1]));
    // The live text has its own tests; its relay is not this program's to reach.
    Prefs::d().setValue(QStringLiteral("meetingLiveText"), false);

    MeetingParts parts = MeetingParts::desktop(platform::Clock::system());
    // The account is the test's side: this program only records.
    parts.signedIn = [] { return true; };
    MeetingController controller(std::move(parts));
    controller.start(QString(), QString());

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &app, [&] {
        if (controller.phaseName() == QStringLiteral("failed")) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(controller.failedMessage()));
            QCoreApplication::exit(3);
            return;
        }
        if (!controller.recording() || !controller.current())
            return;
        const QUuid id = controller.current()->id;
        // The participants' file begins with the first sound the output's loopback delivers.
        if (QFileInfo(MeetingStore::soundRecording(id)).size() <= 0)
            return;
        MeetingStore::flush();
        std::printf("recording %s\n", qPrintable(Meeting::idText(id)));
        std::fflush(stdout);
        watch.stop();
    });
    watch.start(20);
    return app.exec();
}
