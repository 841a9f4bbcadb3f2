#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The permissions section's rows and the fixes of its "Autoriser" buttons (QML singleton
// `SettingsPermissions`). On this desktop the microphone and the screen need no permission,
// so their rows show granted and their fixes have nothing to ask; Accessibility is the
// accessibility bus, which the fix asks the session to enable. There is no system settings
// pane to open for any of them.
class SettingsPermissions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
public:
    using QObject::QObject;

    // { title, detail, field, fix }: the page field of the granted flag and the fix to run.
    static QVariantList rows();

    // Runs the fix of a row ("microphone", "accessibility", "screen"). Returns the granted
    // flag to show at once for the microphone and Accessibility (the answer to their
    // request); for the screen the page's refresh brings the state, and the result is the
    // empty variant.
    Q_INVOKABLE static QVariant fix(const QString &which);
};
