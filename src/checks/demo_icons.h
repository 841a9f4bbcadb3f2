#pragma once

#include "platform/app_icon_lookup.h"

#include <QHash>

// The icons of the demonstration applications, drawn by the generator itself (a rounded
// square in the application's colour with its initial) and written once into a folder, so
// that the screens show the same icons whatever this computer has installed. Any other
// application (a copy of real data) is looked up on the desktop as usual.
namespace checks {

class DemoIconLookup final : public platform::AppIconLookup {
public:
    // Draws the icons into `folder`, which must exist.
    explicit DemoIconLookup(const QString &folder);

    platform::AppIconSource iconFor(const QString &appPath) override;

private:
    QHash<QString, QString> files_;
    platform::DesktopEntryIconLookup desktop_;
};

} // namespace checks
