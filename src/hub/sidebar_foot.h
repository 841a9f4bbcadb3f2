#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace hub {

// How far the sidebar's foot lets its longer texts go (the notice of unwritten data, the
// update's key points) so that the whole foot stays in the window, whatever cards show.
//
// QML: the singleton `SidebarFoot`.
class SidebarFoot : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // The height each of the texts whose full heights are `wanted` may take, so that together
    // they take no more than `room`: infinite when they all fit whole; else the same height for
    // every text cut, the shorter ones keeping their own. That height is a whole number of
    // lines `line` high, one at least: a text cut there ends in "…" on its last line with no
    // empty part of a line under it.
    Q_INVOKABLE static double textCap(double room, const QList<double> &wanted, double line);
};

} // namespace hub
