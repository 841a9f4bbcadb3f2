#include "checks/update_checks.h"

#include "checks/console.h"
#include "checks/screen_renderer.h"
#include "checks/snapshot_run.h"

#include "look/engine_setup.h"
#include "look/theme.h"
#include "store/prefs.h"

#include <QApplication>
#include <QQmlEngine>

namespace checks {

bool renderUpdatePopup(const QString &file, bool mandatory)
{
    look::Theme::setPreviewMode(look::Theme::Mode::Night);
    QQmlEngine engine;
    look::prepareEngine(engine);
    ScreenRenderer renderer(engine, QString());
    const ViewRecipe view{QStringLiteral("Parlio.Update"), QStringLiteral("UpdatePopupView"),
        {{QStringLiteral("version"), QStringLiteral("0.14.0")}, {QStringLiteral("highlights"), QStringList()},
            {QStringLiteral("mandatory"), mandatory}}};
    const QImage image = renderer.captureFitting(view, 0, QColor(42, 42, 48));
    return !image.isNull() && image.save(file, "PNG");
}

int runRenderUpdateCheck(CheckStart start)
{
    const QString file = args().arguments().at(start.at + 1);
    prepareOffscreenDrawing();
    QApplication app(start.argc, start.argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    Prefs::useDemoDefaults();
    renderUpdatePopup(file, args().has(QStringLiteral("--obligatoire")));
    printLine(QStringLiteral("OK : ") + file);
    return 0;
}

} // namespace checks
