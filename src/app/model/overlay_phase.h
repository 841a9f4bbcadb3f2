#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <utility>

// One state of the floating pill. Two phases are equal when they are the same kind and, for
// `info` and `error`, carry the same text (an info is never equal to an error).
class OverlayPhase {
    Q_GADGET
    Q_PROPERTY(Kind kind READ kind CONSTANT)
    Q_PROPERTY(QString text READ text CONSTANT)

public:
    enum class Kind {
        info, // a notice, shown as its text
        error, // a failure, shown as its text
        hidden, // off screen (rest, pill setting off)
        idle, // at rest, pill shown
        listening, // the microphone records
        thinking, // the recording is being turned into text
        done, // the text was delivered
    };
    Q_ENUM(Kind)

    OverlayPhase() = default; // hidden

    static OverlayPhase info(QString text) { return {Kind::info, std::move(text)}; }
    static OverlayPhase error(QString text) { return {Kind::error, std::move(text)}; }
    static OverlayPhase hidden() { return {Kind::hidden, {}}; }
    static OverlayPhase idle() { return {Kind::idle, {}}; }
    static OverlayPhase listening() { return {Kind::listening, {}}; }
    static OverlayPhase thinking() { return {Kind::thinking, {}}; }
    static OverlayPhase done() { return {Kind::done, {}}; }

    Kind kind() const { return kind_; }
    // The message of an info or error phase; empty for the others.
    QString text() const { return text_; }

    friend bool operator==(const OverlayPhase &, const OverlayPhase &) = default;

private:
    OverlayPhase(Kind kind, QString text)
        : kind_(kind)
        , text_(std::move(text))
    {
    }

    Kind kind_ = Kind::hidden;
    QString text_;
};

Q_DECLARE_METATYPE(OverlayPhase)
