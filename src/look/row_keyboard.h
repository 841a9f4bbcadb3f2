#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace look {

// Keeps the keyboard in a list whose rows go while one of them holds it (its delete button
// pressed with Space or Return, or the row leaving on its own): the keyboard goes on to the
// same control of the row that takes the place, or of the row before when the last one went,
// or to the first control of `home` when no row is left, with its focus ring, as Tab would
// put it there. A row that goes without the keyboard changes nothing, so a click that deletes
// never brings a ring.
//
//     Repeater { id: rows; onItemRemoved: (index, item) => keeper.rowLeaving(index, item) }
//     RowKeyboard { id: keeper; rows: rows; home: page }
//
// `rows` is the Repeater. The keyboard moves once the list has settled, after the change that
// removed the row: a list made anew (a Repeater over a JavaScript list) has its rows back by
// then.
class RowKeyboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *rows READ rows WRITE setRows NOTIFY rowsChanged)
    Q_PROPERTY(QQuickItem *home READ home WRITE setHome NOTIFY homeChanged)
public:
    using QObject::QObject;

    QQuickItem *rows() const { return rows_; }
    void setRows(QQuickItem *rows);
    QQuickItem *home() const { return home_; }
    void setHome(QQuickItem *home);

    // The Repeater's itemRemoved(index, item).
    Q_INVOKABLE void rowLeaving(int index, QQuickItem *row);

Q_SIGNALS:
    void rowsChanged();
    void homeChanged();

private:
    void handOn();

    QPointer<QQuickItem> rows_;
    QPointer<QQuickItem> home_;
    // The place of the row that left with the keyboard and the name of its control that held
    // it, until the keyboard has moved on; -1 otherwise.
    int place_ = -1;
    QString control_;
};

} // namespace look
