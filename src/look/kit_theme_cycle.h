#pragma once

#include "look/theme.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace look {

// The theme button's state and action. Its mode is read from Theme when made
// and again on every Theme::changed(), wherever the change came from; a click
// plays "tick" and stores the next mode of the cycle night → auto → day →
// night. The shown mode changes through the change notification, not through
// the click itself.
class ThemeCycle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(look::Theme::Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString symbol READ symbol NOTIFY modeChanged)
    Q_PROPERTY(QString help READ help NOTIFY modeChanged)

public:
    explicit ThemeCycle(QObject *parent = nullptr);

    Theme::Mode mode() const { return mode_; }
    QString symbol() const { return symbolFor(mode_); }
    QString help() const { return helpFor(mode_); }

    static Theme::Mode next(Theme::Mode mode);
    // "Sombre", "Clair", "Auto".
    static QString label(Theme::Mode mode);
    static QString symbolFor(Theme::Mode mode);
    // "Thème : Sombre. Clique pour passer en Auto." and so on.
    static QString helpFor(Theme::Mode mode);

    Q_INVOKABLE void click();

Q_SIGNALS:
    void modeChanged();

private:
    void follow();

    Theme::Mode mode_;
};

} // namespace look
