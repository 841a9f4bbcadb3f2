#pragma once

#include <QByteArray>

#include <vector>

namespace checks {

// The arguments an application object is made with: main()'s, less Qt's "-platform"
// arguments, which would override the platform the entry point chose (Qt takes the argument
// over QT_QPA_PLATFORM), plus the platform chosen for the user's display. Qt keeps a
// reference to them for the application's life: they must outlive it.
class QtArguments {
public:
    QtArguments(int argc, char **argv);
    QtArguments(const QtArguments &) = delete;
    QtArguments &operator=(const QtArguments &) = delete;

    // Qt is to use this platform (as named, with its options), and only it: no platform
    // before it is tried, so none is reported missing in English.
    void usePlatform(const QByteArray &platform);

    int &argc() { return count_; }
    char **argv() { return pointers_.data(); }

private:
    void point();

    std::vector<QByteArray> arguments_;
    std::vector<char *> pointers_;
    int count_ = 0;
};

} // namespace checks
