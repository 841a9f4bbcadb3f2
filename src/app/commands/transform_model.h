#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the voice-command result panel shows: the spoken command, its result (on the
// clipboard), the text it was applied to folded to one line, and where that text came
// from. Filled by TransformPanel::show() or, for the screen generator, directly.
// Main thread.
class TransformModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString instruction READ instruction WRITE setInstruction NOTIFY instructionChanged)
    Q_PROPERTY(QString result READ result WRITE setResult NOTIFY resultChanged)
    Q_PROPERTY(bool copied READ copied WRITE setCopied NOTIFY copiedChanged)
    Q_PROPERTY(double textHeight READ textHeight WRITE setTextHeight NOTIFY textHeightChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString origin READ origin WRITE setOrigin NOTIFY originChanged)
    // "Résultat" without an instruction, else the instruction with a capital first letter.
    Q_PROPERTY(QString title READ title NOTIFY instructionChanged)

public:
    // The longest source kept, in user-perceived characters.
    static constexpr int sourceLimit = 240;

    using QObject::QObject;

    QString instruction() const { return instruction_; }
    void setInstruction(const QString &value);
    QString result() const { return result_; }
    void setResult(const QString &value);
    bool copied() const { return copied_; }
    void setCopied(bool value);
    double textHeight() const { return textHeight_; }
    void setTextHeight(double value);
    QString source() const { return source_; }
    void setSource(const QString &value);
    QString origin() const { return origin_; }
    void setOrigin(const QString &value);

    QString title() const;

    // The source on one line: split at line breaks (CR LF counting as one), empty pieces
    // dropped, joined by single spaces, cut to the first 240 characters.
    static QString foldSource(const QString &text);

    // The copy button: the whole result back on the clipboard, not taken for the user's own
    // copy by the clipboard watch.
    Q_INVOKABLE void copyResult();

    // Replaces the clipboard's contents with `text`, as Parlio's own write that the clipboard
    // watch forgets at once (a result is never taken for the user's copy).
    static void putOnClipboard(const QString &text);

Q_SIGNALS:
    void instructionChanged();
    void resultChanged();
    void copiedChanged();
    void textHeightChanged();
    void sourceChanged();
    void originChanged();

private:
    QString instruction_;
    QString result_;
    bool copied_ = true;
    double textHeight_ = 120;
    QString source_;
    QString origin_;
};
