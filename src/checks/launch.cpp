#include "checks/launch.h"

#include "app/delegate/application_run.h"

namespace checks {

int launchApplication(int &argc, char **argv)
{
    return runApplication(argc, argv);
}

} // namespace checks
