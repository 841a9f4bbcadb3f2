#include "app/delegate/application_run.h"

#include "app/delegate/app_delegate.h"
#include "app/delegate/app_services.h"
#include "app/delegate/single_instance.h"

#include <QApplication>

int runApplication(int &argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Parlio"));
    QApplication::setOrganizationDomain(QStringLiteral("fr.lunafab.parlio"));
    QApplication::setQuitOnLastWindowClosed(false);

    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::another)
        return 0;

    AppServices services;
    AppDelegate delegate(services);
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::reopen);
    delegate.launch();
    return QApplication::exec();
}
