#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hub {

// The first-run tutorial as the main window's root view and the hub see it: whether it is
// running. The tutorial's model (`Onboarding`, a module above both) implements it, so the
// views below can follow it without knowing that module; none counts as a finished tutorial.
//
// QML: the property type `TutorialStatus` of Parlio.Hub.Types.
class TutorialStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tutorial's model implements it")
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
public:
    using QObject::QObject;

    virtual bool active() const = 0;

Q_SIGNALS:
    void activeChanged();
};

} // namespace hub
