#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace look {

// The three brand colours of the panels that float over other applications (the pill, the
// meeting panel, the result panel of voice commands): the same in both appearances.
// QML singleton `Flavor` with the constant properties `ube`, `ink`, `cream`.
class Flavor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor ube READ ube CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor cream READ cream CONSTANT)
public:
    static QColor ube() { return QColor(180, 168, 255); }
    static QColor ink() { return QColor(20, 20, 23); }
    static QColor cream() { return QColor(245, 245, 247); }
};

} // namespace look
