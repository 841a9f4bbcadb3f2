#include "hub/settings_general_links.h"

namespace hub {

namespace {

GeneralLinks &links()
{
    static GeneralLinks installed;
    return installed;
}

} // namespace

const GeneralLinks &GeneralLinks::current()
{
    return links();
}

void GeneralLinks::install(GeneralLinks installed)
{
    links() = std::move(installed);
}

} // namespace hub
