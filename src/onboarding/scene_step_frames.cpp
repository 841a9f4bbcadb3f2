/*
 * Computes the tutorial's step pictures as pure functions of a time. Each picture takes the time
 * modulo its own loop and then sets its flags and captions from fixed second boundaries within
 * that phase. typedOver turns a typing window into a character count through a smoothstep ease, so
 * the text starts slowly, speeds up and slows again. Nothing is shared between calls, so equal
 * inputs give equal frames, and the defaulted equality lets callers compare them.
 */
#include "onboarding/scene_step_frames.h"

#include "onboarding/scene_curve.h"
#include "onboarding/scene_text.h"

#include <cmath>

namespace {

// t modulo the loop, taken in [0, loop).
double phase(double t, double loop)
{
    const double p = std::fmod(t, loop);
    // fmod keeps the sign of t, so a negative time is shifted up: t = −1 with a loop of 7.5 gives
    // −1, then 6.5.
    return p < 0 ? p + loop : p;
}

const QString content = QStringLiteral("content");
const QString proud = QStringLiteral("fier");
const QString worried = QStringLiteral("inquiet");

} // namespace

QString typedOver(const QString &text, double p, double start, double length)
{
    // x is 0 before start and 1 after start + length. For example, start 4.0 and length 1.4 at p =
    // 4.7 give x = 0.5 and an eased value of 0.5, so 10 characters of a 20-character sentence.
    const double x = scene_curve::clamp01((p - start) / length);
    const double eased = x * x * (3.0 - 2.0 * x);
    // The count is truncated, so the last character appears only when x reaches 1.
    return scene_text::prefix(text, static_cast<int>(std::trunc(eased * scene_curve::characters(text))));
}

HoldSceneFrame HoldSceneFrame::at(double t, PracticeShown live, const QString &sentence)
{
    HoldSceneFrame f;
    switch (live) {
    case PracticeShown::waiting: {
        const double p = phase(t, loop);
        const bool down = p > 0.6 && p < 3.6;
        // demo selects the single lit caption: none before 0.6 s, hold until 1.6 s, speak until
        // the key is released at 3.6 s, and written for the rest of the loop.
        const int demo = p < 0.6 ? 0 : p < 1.6 ? 1 : p < 3.6 ? 2 : 3;
        f.keyDown = down;
        f.listening = down;
        f.mood = p > 5.4 && p < 7.2 ? proud : content;
        f.text = typedOver(sentence, p, 4.0, 1.4);
        f.caret = p > 3.6 && p < 7.2;
        f.holdLit = demo == 1;
        f.speakLit = demo == 2;
        f.writtenLit = demo == 3;
        break;
    }
    // States other than waiting ignore t, so the picture stays still for as long as the live
    // practice remains in that state.
    case PracticeShown::listening:
        f.keyDown = true;
        f.listening = true;
        f.caret = true;
        f.holdLit = true;
        f.speakLit = true;
        break;
    case PracticeShown::writing:
        f.caret = true;
        break;
    case PracticeShown::done:
        f.mood = proud;
        f.writtenLit = true;
        break;
    case PracticeShown::failed:
        f.mood = worried;
        break;
    }
    return f;
}

HandsFreeSceneFrame HandsFreeSceneFrame::at(double t, const QString &sentence)
{
    const double p = phase(t, loop);
    HandsFreeSceneFrame f;
    // The double tap, then the single tap that ends the dictation.
    f.keyDown = (p > 0.5 && p < 0.72) || (p > 0.9 && p < 1.12) || (p > 4.2 && p < 4.45);
    f.listening = p > 1.12 && p < 4.3;
    f.text = typedOver(sentence, p, 4.7, 1.2);
    f.caret = p > 4.3 && p < 7.6;
    f.mood = p > 5.9 && p < 7.6 ? proud : content;
    f.keyCaption = p < 1.3 ? QStringLiteral("Deux appuis")
        : p < 4.0          ? QStringLiteral("Lâche la touche")
                           : QStringLiteral("Un appui");
    // The key is lit over the same two windows in which a badge is shown below: the double tap
    // before 1.3 s and the single tap between 4.0 and 4.7 s.
    f.keyLit = p < 1.3 || (p > 4.0 && p < 4.7);
    f.speakLit = f.listening;
    f.writtenLit = p > 4.7 && p < 7.6;
    if (p < 1.3) {
        f.badge = QStringLiteral("×2");
        f.badgeShown = true;
    } else if (p > 4.0 && p < 4.7) {
        f.badge = QStringLiteral("×1");
        f.badgeShown = true;
    }
    return f;
}

CommandSceneFrame CommandSceneFrame::at(double t, const QString &after)
{
    const double p = phase(t, loop);
    CommandSceneFrame f;
    f.selection = p > 0.6 && p < 4.0;
    f.speaking = p > 1.3 && p < 3.6;
    // rewritten starts at exactly 4.0 with >= while selection ends just below it, so the two
    // neither overlap nor leave a gap at the boundary.
    f.rewritten = p >= 4.0 && p < 7.6;
    f.caret = p > 3.6 && p < 7.6;
    f.text = typedOver(after, p, 4.0, 1.0);
    f.mood = f.rewritten ? proud : content;
    f.selectLit = p > 0.6 && p < 1.3;
    return f;
}
