#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The shortcuts section's own state: the generation of its key editors, which a reset raises
// so that they are all made again from the settings, and the spoken-Enter switch.
class ShortcutsPane : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool pressEnter READ pressEnter NOTIFY pressEnterChanged)
public:
    explicit ShortcutsPane(QObject *parent = nullptr);

    int version() const { return version_; }
    bool pressEnter() const { return pressEnter_; }

    Q_INVOKABLE void togglePressEnter();
    // Back to the built-in dictation keys, no hands-free, translate or Enter key. The translate target
    // and the spoken-Enter switch stay as they are.
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void versionChanged();
    void pressEnterChanged();

private:
    int version_ = 0;
    bool pressEnter_ = false;
};
