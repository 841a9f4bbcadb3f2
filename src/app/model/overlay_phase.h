#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <utility>

// One state of the floating pill. Two phases are equal when they are the same kind and, for
// `info`, `error` and `thinking`, carry the same text (an info is never equal to an error).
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
    // The text is what the pill says once the work takes long: the network's slowness, or
    // this computer's own model at work (`here`), which no network explains.
    static OverlayPhase thinking(bool here = false)
    {
        return {Kind::thinking,
            here ? QStringLiteral("Ton ordinateur transcrit, ça arrive")
                 : QStringLiteral("Réseau lent, ça arrive")};
    }
    static OverlayPhase done() { return {Kind::done, {}}; }

    Kind kind() const { return kind_; }
    // The message of an info or error phase, the slow notice of a thinking one; empty for
    // the others.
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
