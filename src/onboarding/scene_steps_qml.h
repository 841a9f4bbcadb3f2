#pragma once

#include "onboarding/scene_step_frames.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The tutorial's step pictures for QML (the singleton `StepScenes`). `practice` is the
// tutorial model's practice state as its enum value (failed 0, waiting 1, listening 2,
// writing 3, done 4); another number reads as waiting.
class StepScenes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double holdStill READ holdStill CONSTANT)
    Q_PROPERTY(double handsFreeStill READ handsFreeStill CONSTANT)
    Q_PROPERTY(double commandStill READ commandStill CONSTANT)

public:
    explicit StepScenes(QObject *parent = nullptr);

    static double holdStill() { return HoldSceneFrame::still; }
    static double handsFreeStill() { return HandsFreeSceneFrame::still; }
    static double commandStill() { return CommandSceneFrame::still; }

    static PracticeShown practiceShown(int practice);

    Q_INVOKABLE HoldSceneFrame hold(double t, int practice, const QString &sentence) const;
    Q_INVOKABLE HandsFreeSceneFrame handsFree(double t, const QString &sentence) const;
    Q_INVOKABLE CommandSceneFrame command(double t, const QString &after) const;

    // `text` as rich text, followed by a "|" in `caretColor` when `caret`.
    Q_INVOKABLE QString withCaret(const QString &text, bool caret, const QColor &caretColor) const;
};
