#pragma once

// GoogleTest printers for Qt types, so failures show readable values.
#include <QByteArray>
#include <QJsonValue>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <iosfwd>

void PrintTo(const QString &value, std::ostream *os);
void PrintTo(const QByteArray &value, std::ostream *os);
void PrintTo(const QStringList &value, std::ostream *os);
void PrintTo(const QVariant &value, std::ostream *os);
void PrintTo(const QJsonValue &value, std::ostream *os);
void PrintTo(const QRectF &value, std::ostream *os);
void PrintTo(const QPoint &value, std::ostream *os);
