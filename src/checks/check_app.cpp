/*
 * Builds the application object a check asks for: a console-only QCoreApplication, or a
 * QApplication for work with a real or offscreen display. The offscreen case picks Qt's offscreen
 * platform and software rendering before the object exists. Every case gets Parlio's name and
 * domain afterwards.
 */
#include "checks/check_app.h"

#include <QApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace checks {

std::unique_ptr<QCoreApplication> makeCheckApp(int &argc, char **argv, CheckDisplay display)
{
    std::unique_ptr<QCoreApplication> app;
    switch (display) {
    case CheckDisplay::none:
        app = std::make_unique<QCoreApplication>(argc, argv);
        break;
    case CheckDisplay::offscreen:
        // Both the platform variable and the graphics API have to be set before the QApplication
        // is constructed, because the platform plugin and scene-graph backend are chosen when it
        // is built.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        app = std::make_unique<QApplication>(argc, argv);
        break;
    case CheckDisplay::screen:
        // Software rendering is forced only when the user has not named a Qt Quick backend of
        // their own.
        if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        app = std::make_unique<QApplication>(argc, argv);
        break;
    }
    QCoreApplication::setApplicationName(QStringLiteral("Parlio"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    return app;
}

} // namespace checks
