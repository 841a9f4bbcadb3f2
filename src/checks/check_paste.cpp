// --pastetest: pastes a fixed sentence at the cursor of the application in front (normally
// the terminal that started the check) and prints the clipboard every 0.25 s for 3.5 s, so
// that the user sees the sentence go in and the previous clipboard come back.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "app/paste/paster.h"
#include "platform/accessibility_bus.h"
#include "platform/running_app.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include <cstdio>

namespace checks {

namespace {

constexpr double stepSeconds = 0.25;
constexpr double watchSeconds = 3.5;

QString clipboardText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText() ? data->text() : QStringLiteral("nil");
}

} // namespace

void pasteCheck(std::function<void(int)> done)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QStringLiteral("CONTENU D'AVANT"));

    const auto front = platform::frontApplication();
    say({QStringLiteral("confiance :"), truth(platform::AccessibilityBus::shared().isEnabled()),
        QStringLiteral("| devant :"), front && !front->name.isEmpty() ? front->name : QStringLiteral("?")});

    Paster::paste(QStringLiteral("Bonjour Nimbo, collage vérifié."));

    auto *timer = new QTimer;
    timer->setInterval(int(stepSeconds * 1000));
    auto elapsed = std::make_shared<double>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, done = std::move(done)] {
        *elapsed += stepSeconds;
        printLine(QString::asprintf("%.2f s : presse-papiers = ", *elapsed) + clipboardText());
        if (*elapsed >= watchSeconds) {
            timer->stop();
            timer->deleteLater();
            done(0);
        }
    });
    timer->start();
}

int runPasteCheck(CheckStart start)
{
    // The paste goes through the X server (clipboard, key presses, the window in front);
    // without one the check has nothing to paste into.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fputs("Parlio : --pastetest a besoin d'un affichage X11 (DISPLAY).\n", stderr);
        return 1;
    }
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::screen);
    pasteCheck([](int code) { QCoreApplication::exit(code); });
    return QCoreApplication::exec();
}

} // namespace checks
