#include "checks/launch.h"

#include "account/account.h"
#include "account/views/account_pane.h"
#include "look/engine_setup.h"
#include "look/theme.h"

#include <QApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtMath>

namespace checks {

namespace {

// Until the hub window exists, the main window is a plain view hosting the root view; it
// opens at launch and keeps at least the size its content asks for.
void openMainWindow(QQuickView &window)
{
    window.setTitle(QStringLiteral("Parlio"));
    window.setInitialProperties({{QStringLiteral("account"), QVariant::fromValue(&Account::shared())},
        {QStringLiteral("onboarding"), QVariant::fromValue<QObject *>(nullptr)}});
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    window.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Parlio/Account/HubRoot.qml")));
    if (QQuickItem *root = window.rootObject()) {
        const auto keepMinimum = [&window, root] {
            window.setMinimumSize(QSize(qCeil(root->implicitWidth()), qCeil(root->implicitHeight())));
        };
        QObject::connect(root, &QQuickItem::implicitWidthChanged, &window, keepMinimum);
        QObject::connect(root, &QQuickItem::implicitHeightChanged, &window, keepMinimum);
        keepMinimum();
    }
    window.resize(1060, 760);
    AccountPane::setMainWindowOpener([&window] {
        window.show();
        window.raise();
        window.requestActivate();
    });
    window.show();
}

} // namespace

int launchApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    // Nothing but the main window runs yet: closing it ends the application.
    QApplication::setQuitOnLastWindowClosed(true);
    look::Theme::applyAppearance();

    QQmlEngine engine;
    look::prepareEngine(engine);
    QQuickView window(&engine, nullptr);
    Account::shared().start();
    openMainWindow(window);

    QApplication::exec();
    AccountPane::setMainWindowOpener({});
    return 0;
}

} // namespace checks
