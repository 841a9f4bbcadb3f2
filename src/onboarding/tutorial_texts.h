#pragma once

#include "onboarding/onboarding.h"

#include <QString>

#include <optional>

// The words and choices of the tutorial page, as plain functions of the model's state, so
// that the page only draws them.
namespace tutorial {

// The palette colour a piece of the page is drawn in.
enum class Tone { Faint, Soft, Matcha, Yuzu, AccentText, CardStroke };

// The dictation key as the texts name it: the first stored key that fires ("Ctrl droite").
QString keyLabel();

// The name the greeting uses: the account's first name without surrounding spaces and
// tabs; none when there is none or nothing remains.
std::optional<QString> greetedName(const std::optional<QString> &firstName);

QString title(int step, const std::optional<QString> &firstName);
QString help(int step, const QString &key);

// The bottom bar's primary button.
enum class Action { AskAccess, Next, Finish };
struct Primary {
    QString title;
    // Whether the Return key presses it.
    bool isDefault = true;
    Action action = Action::Next;
    friend bool operator==(const Primary &, const Primary &) = default;
};
Primary primary(
    int step, Onboarding::Mic mic, bool trusted, Onboarding::Practice practice, bool fieldFocused);

// The line under the practice field.
struct Status {
    QString text;
    Tone tone = Tone::Faint;
    friend bool operator==(const Status &, const Status &) = default;
};
Status practiceStatus(Onboarding::Practice practice, const QString &failure, const QString &key);

// The practice field's border: green once achieved, accent while focused, else the card's.
struct Border {
    Tone tone = Tone::CardStroke;
    int width = 1;
    friend bool operator==(const Border &, const Border &) = default;
};
Border practiceBorder(Onboarding::Practice practice, bool fieldFocused);

QString placeholder(const QString &key);
QString fieldLabel(const QString &key);
// "Étape 2 sur 4" for the screen reader.
QString dotsLabel(int step);
// What the screen reader says when a step appears.
QString announcement(int step, const std::optional<QString> &firstName, const QString &key);

// The mascot's mood on the first step: proud once both accesses are given, worried while
// the microphone is refused.
QString welcomeMood(bool accessReady, bool micDenied);

// The sentences of the step scenes.
QString holdSentence();
QString handsFreeSentence();
QString commandBefore();
QString commandAfter();

} // namespace tutorial
