#pragma once

#include <QMetaType>
#include <QtQml/qqmlregistration.h>

// One frame of the voice-command film: which guide step is lit, how far each text is typed
// and how visible each piece of the stage is. Counts are characters; visibilities run
// from 0 to 1 in steps of 0.05. Two frames are equal when every field is.
struct CommandSceneState {
    Q_GADGET
    QML_VALUE_TYPE(commandSceneState)
    Q_PROPERTY(int step MEMBER step)
    Q_PROPERTY(int selected MEMBER selected)
    Q_PROPERTY(double copyBadge MEMBER copyBadge)
    Q_PROPERTY(double voice MEMBER voice)
    Q_PROPERTY(bool keyDown MEMBER keyDown)
    Q_PROPERTY(int said MEMBER said)
    Q_PROPERTY(int wave MEMBER wave)
    Q_PROPERTY(double panel MEMBER panel)
    Q_PROPERTY(int result MEMBER result)
    Q_PROPERTY(double pasteBadge MEMBER pasteBadge)
    Q_PROPERTY(double pasted MEMBER pasted)

public:
    int step = 1; // 1 copy, 2 speak, 3 paste
    int selected = 0; // leading characters of the copied text shown selected
    double copyBadge = 0;
    double voice = 0;
    bool keyDown = false;
    int said = 0; // characters of the instruction shown in the voice bar
    int wave = 0; // phase counter of the sound bars
    double panel = 0;
    int result = 0; // characters of the result typed into the panel
    double pasteBadge = 0;
    double pasted = 0;

    friend bool operator==(const CommandSceneState &, const CommandSceneState &) = default;
};

Q_DECLARE_METATYPE(CommandSceneState)
