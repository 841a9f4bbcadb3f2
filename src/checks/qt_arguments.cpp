#include "checks/qt_arguments.h"

#include <cstring>

namespace checks {

namespace {

// Qt reads its arguments with one dash or two.
bool isPlatformArgument(const char *argument)
{
    return std::strcmp(argument, "-platform") == 0 || std::strcmp(argument, "--platform") == 0;
}

} // namespace

QtArguments::QtArguments(int argc, char **argv)
{
    for (int i = 0; i < argc; ++i) {
        // The value goes with it; one last without a value, Qt passes over.
        if (i > 0 && isPlatformArgument(argv[i])) {
            ++i;
            continue;
        }
        arguments_.emplace_back(argv[i]);
    }
    point();
}

void QtArguments::usePlatform(const QByteArray &platform)
{
    arguments_.emplace_back("-platform");
    arguments_.push_back(platform);
    point();
}

void QtArguments::point()
{
    pointers_.clear();
    for (QByteArray &argument : arguments_)
        pointers_.push_back(argument.data());
    // Like main()'s, the list ends with a null pointer.
    pointers_.push_back(nullptr);
    count_ = int(arguments_.size());
}

} // namespace checks
