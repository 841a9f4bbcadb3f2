// The version and build number come from the build, as compile definitions of this file
// alone, so that a new build number recompiles nothing else.
#include "store/app_info.h"

#ifndef PARLIO_VERSION
#define PARLIO_VERSION ""
#endif
#ifndef PARLIO_BUILD_NUMBER
#define PARLIO_BUILD_NUMBER ""
#endif

QString AppInfo::version()
{
    return versionOr(PARLIO_VERSION);
}

QString AppInfo::build()
{
    return buildOr(PARLIO_BUILD_NUMBER);
}
