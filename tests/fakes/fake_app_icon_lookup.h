#pragma once

#include "platform/app_icon_lookup.h"

#include <QHash>
#include <QStringList>

namespace fakes {

// An icon lookup that answers from a table the test fills and records every path it
// was asked about, so tests can count the requests that reached the platform.
class FakeAppIconLookup final : public platform::AppIconLookup {
public:
    platform::AppIconSource iconFor(const QString &appPath) override
    {
        requests.append(appPath);
        return answers.value(appPath);
    }

    int requestsFor(const QString &appPath) const { return int(requests.count(appPath)); }

    QHash<QString, platform::AppIconSource> answers;
    QStringList requests;
};

} // namespace fakes
