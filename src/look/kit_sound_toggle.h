#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace look {

// The sound button's state and action. It takes its copy of "interfaceSounds"
// once, when made (with the button), and does not follow changes made
// elsewhere; a click flips the copy, stores it, and, when sounds are now on,
// plays "tick" (heard because the setting was just written). Turning sounds off
// is silent.
class SoundToggle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool on READ on NOTIFY onChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY onChanged)
    Q_PROPERTY(QString help READ help NOTIFY onChanged)

public:
    explicit SoundToggle(QObject *parent = nullptr);

    bool on() const { return on_; }
    QString symbol() const { return symbolFor(on_); }
    QString help() const { return helpFor(on_); }

    static QString symbolFor(bool on);
    static QString helpFor(bool on);

    Q_INVOKABLE void click();

Q_SIGNALS:
    void onChanged();

private:
    bool on_;
};

} // namespace look
