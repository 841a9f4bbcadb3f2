#include "checks/launch.h"

#include <QApplication>

namespace checks {

int launchApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::exec();
    return 0;
}

} // namespace checks
