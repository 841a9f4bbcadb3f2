/*
 * Gives QML the step pictures. The tutorial model's practice number is mapped to PracticeShown and
 * the call is forwarded to the frame functions. withCaret escapes text and appends a coloured
 * caret span.
 */
#include "onboarding/scene_steps_qml.h"

#include "onboarding/onboarding.h"

// QML hands the practice state over as the tutorial model's enum value.
static_assert(static_cast<int>(Onboarding::Practice::Failed) == 0);
// These pin the numbers that practiceShown switches on, so reordering the tutorial's enum fails
// the build instead of showing the wrong state.
static_assert(static_cast<int>(Onboarding::Practice::Waiting) == 1);
static_assert(static_cast<int>(Onboarding::Practice::Listening) == 2);
static_assert(static_cast<int>(Onboarding::Practice::Writing) == 3);
static_assert(static_cast<int>(Onboarding::Practice::Done) == 4);

StepScenes::StepScenes(QObject *parent)
    : QObject(parent)
{
}

PracticeShown StepScenes::practiceShown(int practice)
{
    switch (practice) {
    case 0:
        return PracticeShown::failed;
    case 2:
        return PracticeShown::listening;
    case 3:
        return PracticeShown::writing;
    case 4:
        return PracticeShown::done;
    // Waiting shares the default branch, so 1 and any unknown number, such as −1 or 7, all play
    // the looping picture.
    default:
        return PracticeShown::waiting;
    }
}

HoldSceneFrame StepScenes::hold(double t, int practice, const QString &sentence) const
{
    return HoldSceneFrame::at(t, practiceShown(practice), sentence);
}

HandsFreeSceneFrame StepScenes::handsFree(double t, const QString &sentence) const
{
    return HandsFreeSceneFrame::at(t, sentence);
}

CommandSceneFrame StepScenes::command(double t, const QString &after) const
{
    return CommandSceneFrame::at(t, after);
}

QString StepScenes::withCaret(const QString &text, bool caret, const QColor &caretColor) const
{
    // Escaping first means a sentence containing < or & shows literally, and the caret span is the
    // only markup.
    QString html = text.toHtmlEscaped();
    if (caret)
        html += QStringLiteral("<span style=\"color:") + caretColor.name(QColor::HexRgb)
            + QStringLiteral("\">|</span>");
    return html;
}
