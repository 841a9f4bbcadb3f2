#include "app/delegate/application_run.h"

#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "app/delegate/lost_display.h"
#include "app/delegate/single_instance.h"
#include "platform/free_memory.h"
#include "platform/french_interface.h"
#include "platform/termination_signals.h"

#include <QApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSGRendererInterface>

int runApplication(int &argc, char **argv)
{
    platform::limitAllocatorArenas();
    QApplication app(argc, argv);

    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    QApplication::setQuitOnLastWindowClosed(false);
    platform::quitOnTerminationSignals();
    endCleanlyWhenTheDisplayGoes();

    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::another)
        return 0;

    // The interface is French whatever the system's language: its numbers and dates, and
    // Qt's own texts (the save dialog's buttons and labels).
    platform::useFrenchFormats();
    platform::loadQtFrenchTexts();

    // Parlio's views are cards, text and small animations; the software scene graph draws
    // them well and keeps an idle Parlio small (an OpenGL context alone costs ~90 MB of
    // resident memory). QT_QUICK_BACKEND still chooses another one for whoever sets it.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The views draw their own controls, and the few parts they take from Qt Quick Controls
    // look the same in its plain style: the desktop's default style (Fusion) would only add
    // its plug-in and types to idle memory (about 0.6 MB).
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE"))
        QQuickStyle::setStyle(QStringLiteral("Basic"));

    AppServices services;
    AppDelegate delegate(services);
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::reopen);
    delegate.launch();
    return QApplication::exec();
}
