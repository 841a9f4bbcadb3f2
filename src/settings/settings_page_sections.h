#pragma once

#include <QList>
#include <QString>

namespace hub {

// One pill of the settings window's section bar.
struct SettingsPill {
    QString section; // the section's raw value: "general", "account", …
    QString title;
    QString symbol;
};

// The section bar, in its order: general, account, dictation, shortcuts, meetings,
// permissions, updates, about.
const QList<SettingsPill> &settingsPills();

// Whether `raw` names a section of the bar, matched exactly (case included).
bool isSettingsSection(const QString &raw);

} // namespace hub
