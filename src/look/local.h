#pragma once

#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace look {

// State that a view keeps for itself: one value, taken once when the view is created and
// kept for as long as that view exists. A QML binding would follow its source; a Local
// does not, so a toggle showing a copy of a setting keeps the copy (or what the user made
// of it) until the view is destroyed, and the next view made reads the setting anew.
//
//     Local { id: pill; initial: () => settings.pill }
//     Switch { checked: pill.value; onToggled: pill.value = checked }
//
// `initial` is either a function, called once when the Local gets it (use this form for
// anything costly: the function itself has nothing to re-evaluate), or a plain value.
// Later changes to `initial` are ignored. Every assignment to `value` announces a change,
// even of an equal value, so a view can count on one redraw per assignment.
class Local : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QJSValue initial READ initial WRITE setInitial)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
public:
    explicit Local(QObject *parent = nullptr);

    QJSValue initial() const { return initial_; }
    void setInitial(const QJSValue &initial);

    QVariant value() const { return value_; }
    void setValue(const QVariant &value);

Q_SIGNALS:
    void valueChanged();

private:
    QJSValue initial_;
    QVariant value_;
    bool started_ = false;
};

} // namespace look
