#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace hub {

// The namespace exists for the meta-object: QML reads the sections as SettingsSection.General, … .
namespace sections {
Q_NAMESPACE
QML_NAMED_ELEMENT(SettingsSection)

// The sections of the settings window, in the order of its section bar. Each has a text
// form equal to its name in lower case ("general", "account", …).
enum class SettingsSection {
    General,
    Account,
    Dictation,
    Shortcuts,
    Meetings,
    Permissions,
    Updates,
    About,
};
Q_ENUM_NS(SettingsSection)
} // namespace sections

using SettingsSection = sections::SettingsSection;

// Every section, in section-bar order.
QList<SettingsSection> allSections();

// "general", "account", … .
QString rawValue(SettingsSection section);
// The section named by `raw`, matched exactly (case included); none for any other text.
std::optional<SettingsSection> sectionFromRaw(const QString &raw);

// The same for QML: SettingsSectionText.rawValue(SettingsSection.Meetings) is "meetings";
// fromRaw gives -1 for a text that names no section.
class SettingsSectionText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString rawValue(int section);
    Q_INVOKABLE static int fromRaw(const QString &raw);
};

} // namespace hub
