#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One acted-out snippet: the user says `said` and the whole of `text` is written after
// `lead`, the text already in the field (possibly empty).
struct SnippetExample {
    QString said;
    QString lead;
    QString text;

    // The three snippets of the film, in playing order.
    static const QList<SnippetExample> &all();
};

// One frame of the snippets film: which example plays, which guide step is lit, the voice
// bar, how much of the snippet is written and the fade of the window text at the end of
// each example. The film is a pure function of its time (at()), 6.4 s per example.
struct SnippetSceneState {
    Q_GADGET
    QML_VALUE_TYPE(snippetSceneState)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(int step MEMBER step)
    Q_PROPERTY(double voice MEMBER voice)
    Q_PROPERTY(bool keyDown MEMBER keyDown)
    Q_PROPERTY(int said MEMBER said)
    Q_PROPERTY(int wave MEMBER wave)
    Q_PROPERTY(int written MEMBER written)
    Q_PROPERTY(double fade MEMBER fade)

public:
    static constexpr double perExample = 6.4;

    int index = 0; // row of SnippetExample::all()
    int step = 1;
    double voice = 0;
    bool keyDown = false;
    int said = 0; // characters of the example's `said` in the voice bar
    int wave = 0;
    int written = 0; // characters of the example's `text` written
    double fade = 1; // opacity of the window text, falling to 0 as each example ends

    // The frame at `t` seconds (finite, 0 or more). A time past the last example keeps
    // that example with its local time still growing.
    static SnippetSceneState at(double t);
    // Length of one pass through every example (19.2 s).
    static double duration();

    friend bool operator==(const SnippetSceneState &, const SnippetSceneState &) = default;
};

Q_DECLARE_METATYPE(SnippetSceneState)
