#pragma once

#include "platform/desktop_windows.h"

#include <QHash>

namespace fakes {

// The window in front and the windows' titles, as the test sets them.
class FakeDesktopWindows final : public platform::DesktopWindows {
public:
    std::optional<platform::WindowFacts> active() override { return front; }
    std::optional<QString> title(quint64 window) override
    {
        if (!titles.contains(window))
            return std::nullopt;
        return titles.value(window);
    }
    void refreshApplicationTime() override { ++timeRefreshes; }

    std::optional<platform::WindowFacts> front;
    QHash<quint64, QString> titles;
    int timeRefreshes = 0;
};

} // namespace fakes
