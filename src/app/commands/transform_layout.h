#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// What `TransformBody` draws for a command's result: a conversation (one entry per turn,
// with the turns whose header shows) when the text reads as a chat transcript, else its
// paragraphs (pieces between two line feeds, each trimmed, empty ones kept).
class TransformLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool conversation READ conversation NOTIFY textChanged)
    // Each turn: { who, time, text, header (bool), headerTop (points above the header) }.
    Q_PROPERTY(QVariantList turns READ turns NOTIFY textChanged)
    Q_PROPERTY(QStringList paragraphs READ paragraphs NOTIFY textChanged)

public:
    using QObject::QObject;

    QString text() const { return text_; }
    void setText(const QString &text);

    bool conversation() const { return !turns_.isEmpty(); }
    QVariantList turns() const { return turns_; }
    QStringList paragraphs() const { return paragraphs_; }

    static QStringList paragraphsOf(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    void lay();

    QString text_;
    QVariantList turns_;
    QStringList paragraphs_;
};
