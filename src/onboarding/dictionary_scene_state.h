#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One acted-out dictionary word: the sentence `said` is first written with the name
// misheard (`before` + `wrong` + `after`), the user adds `right` to the dictionary, and the
// next dictation writes `before` + `right` + `after`.
struct DictionaryExample {
    QString said; // as spoken, in lower case
    QString before;
    QString wrong;
    QString right;
    QString after;

    // The two words of the film, in playing order.
    static const QList<DictionaryExample> &all();
};

// One frame of the dictionary film, a pure function of its time (at()), 9 s per example:
// the voice bar, the misheard and the right line, the add field with the typed word.
struct DictionarySceneState {
    Q_GADGET
    QML_VALUE_TYPE(dictionarySceneState)
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(int step MEMBER step)
    Q_PROPERTY(double voice MEMBER voice)
    Q_PROPERTY(bool keyDown MEMBER keyDown)
    Q_PROPERTY(int said MEMBER said)
    Q_PROPERTY(int wave MEMBER wave)
    Q_PROPERTY(double wrongText MEMBER wrongText)
    Q_PROPERTY(double rightText MEMBER rightText)
    Q_PROPERTY(double adder MEMBER adder)
    Q_PROPERTY(int typed MEMBER typed)
    Q_PROPERTY(bool added MEMBER added)

public:
    static constexpr double perExample = 9.0;
    // The film's loop: two examples of 9 s.
    static constexpr double duration = 18.0;

    int index = 0; // row of DictionaryExample::all()
    int step = 1;
    double voice = 0;
    bool keyDown = false;
    int said = 0;
    int wave = 0;
    double wrongText = 0;
    double rightText = 0;
    double adder = 0;
    int typed = 0; // characters of `right` typed into the add field
    bool added = false;

    // The frame at `t` seconds (finite, 0 or more).
    static DictionarySceneState at(double t);

    friend bool operator==(const DictionarySceneState &, const DictionarySceneState &) = default;
};

Q_DECLARE_METATYPE(DictionarySceneState)
