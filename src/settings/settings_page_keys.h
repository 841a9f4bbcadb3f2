#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace store {
class Defaults;
}

namespace hub {

// A field of the settings page that shows one stored setting as it is: the setting's key,
// the kind of value it holds, and the store it lives in.
struct PageSetting {
    enum class Kind { boolean, text };

    QString field;
    QString key;
    Kind kind;
    // "meetingDetect" keeps its real value in a demo run, so it lives on the standard
    // store; every other setting on the current one (the demo suite in a demo run).
    bool standardStore = false;

    store::Defaults &defaults() const;
};

// Every such field. The appearance is not one of them: it goes through the theme, which
// stores it and applies it.
const QList<PageSetting> &pageSettings();
std::optional<PageSetting> pageSetting(const QString &field);

} // namespace hub
