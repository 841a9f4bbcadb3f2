#pragma once

#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The tutorial's three step pictures as pure functions of a time in seconds (the moving
// pictures' clock, platform::AnimationClock; each picture takes it modulo its own loop, so the phase
// follows the clock, not the moment the picture appeared). Moods are the mascot's mood
// names ("content", "fier", "inquiet").

// What the practice dictation of step 1 is doing, as the hold picture mirrors it; the same
// order as the tutorial model's practice states.
enum class PracticeShown { failed, waiting, listening, writing, done };

// Typing progress over a window starting at `start` and lasting `length`: the first
// ⌊x²(3 − 2x) × n⌋ characters of `text`, x being the clamped progress (not quantised).
QString typedOver(const QString &text, double p, double start, double length);

// "Hold the key, speak, release: it is written" (step 1), loop 7.5 s, still at 5.2 s.
struct HoldSceneFrame {
    Q_GADGET
    QML_VALUE_TYPE(holdSceneFrame)
    Q_PROPERTY(bool keyDown MEMBER keyDown)
    Q_PROPERTY(bool listening MEMBER listening)
    Q_PROPERTY(QString mood MEMBER mood)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool caret MEMBER caret)
    Q_PROPERTY(bool holdLit MEMBER holdLit)
    Q_PROPERTY(bool speakLit MEMBER speakLit)
    Q_PROPERTY(bool writtenLit MEMBER writtenLit)

public:
    static constexpr double loop = 7.5;
    static constexpr double still = 5.2;

    bool keyDown = false;
    bool listening = false;
    QString mood = QStringLiteral("content");
    QString text; // the bubble's text
    bool caret = false;
    bool holdLit = false; // caption "Garde <key>"
    bool speakLit = false; // caption "Parle"
    bool writtenLit = false; // caption "Lâche : c'est écrit"

    // While the practice is `waiting` the picture plays its loop; any other state is
    // mirrored as it is, whatever the time.
    static HoldSceneFrame at(double t, PracticeShown live, const QString &sentence);

    friend bool operator==(const HoldSceneFrame &, const HoldSceneFrame &) = default;
};

// "Two taps, speak without holding, one tap: it is written" (step 2), loop 8 s, still 2.2 s.
struct HandsFreeSceneFrame {
    Q_GADGET
    QML_VALUE_TYPE(handsFreeSceneFrame)
    Q_PROPERTY(bool keyDown MEMBER keyDown)
    Q_PROPERTY(bool listening MEMBER listening)
    Q_PROPERTY(QString mood MEMBER mood)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(bool caret MEMBER caret)
    Q_PROPERTY(QString keyCaption MEMBER keyCaption)
    Q_PROPERTY(bool keyLit MEMBER keyLit)
    Q_PROPERTY(bool speakLit MEMBER speakLit)
    Q_PROPERTY(bool writtenLit MEMBER writtenLit)
    Q_PROPERTY(QString badge MEMBER badge)
    Q_PROPERTY(bool badgeShown MEMBER badgeShown)

public:
    static constexpr double loop = 8.0;
    static constexpr double still = 2.2;

    bool keyDown = false;
    bool listening = false;
    QString mood = QStringLiteral("content");
    QString text;
    bool caret = false;
    QString keyCaption; // "Deux appuis", "Lâche la touche" or "Un appui"
    bool keyLit = false;
    bool speakLit = false; // caption "Parle, sans tenir"
    bool writtenLit = false; // caption "C'est écrit"
    QString badge; // "×2", "×1" or empty
    bool badgeShown = false;

    static HandsFreeSceneFrame at(double t, const QString &sentence);

    friend bool operator==(const HandsFreeSceneFrame &, const HandsFreeSceneFrame &) = default;
};

// "Select a text, hold the key and say what to do, it is rewritten" (step 3), loop 8 s,
// still 5.6 s.
struct CommandSceneFrame {
    Q_GADGET
    QML_VALUE_TYPE(commandSceneFrame)
    Q_PROPERTY(bool selection MEMBER selection)
    Q_PROPERTY(bool speaking MEMBER speaking)
    Q_PROPERTY(bool rewritten MEMBER rewritten)
    Q_PROPERTY(bool caret MEMBER caret)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(QString mood MEMBER mood)
    Q_PROPERTY(bool selectLit MEMBER selectLit)

public:
    static constexpr double loop = 8.0;
    static constexpr double still = 5.6;

    bool selection = false; // the text before shown selected
    bool speaking = false; // also lights "Garde <key> et dis quoi faire"
    bool rewritten = false; // also lights "C'est réécrit"
    bool caret = false;
    QString text; // the rewritten text typed so far
    QString mood = QStringLiteral("content");
    bool selectLit = false; // caption "Sélectionne"

    static CommandSceneFrame at(double t, const QString &after);

    friend bool operator==(const CommandSceneFrame &, const CommandSceneFrame &) = default;
};

Q_DECLARE_METATYPE(HoldSceneFrame)
Q_DECLARE_METATYPE(HandsFreeSceneFrame)
Q_DECLARE_METATYPE(CommandSceneFrame)
