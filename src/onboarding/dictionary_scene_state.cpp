/*
 * Holds the two misheard-word examples and computes the dictionary film's frame from time alone.
 * at() picks the example from t in 9 s slices and replays the same timeline inside each slice at
 * the local time u.
 */
#include "onboarding/dictionary_scene_state.h"

#include "onboarding/scene_curve.h"

#include <algorithm>

using namespace scene_curve;

const QList<DictionaryExample> &DictionaryExample::all()
{
    static const QList<DictionaryExample> examples{
        {QStringLiteral("je t'envoie la maquette sur figma"), QStringLiteral("Je t'envoie la maquette sur "),
            QStringLiteral("Figue Ma"), QStringLiteral("Figma"), QStringLiteral(".")},
        {QStringLiteral("merci à maëlys pour son aide"), QStringLiteral("Merci à "),
            QStringLiteral("Ma Elise"), QStringLiteral("Maëlys"), QStringLiteral(" pour son aide.")},
    };
    return examples;
}

DictionarySceneState DictionarySceneState::at(double t)
{
    const int last = static_cast<int>(DictionaryExample::all().size()) - 1;
    DictionarySceneState s;
    // Times past the last slice stay on the last example: t = 20 gives index min(1, 2) = 1 and u =
    // 11.
    s.index = std::min(last, whole(t / perExample));
    const double u = t - s.index * perExample;
    const DictionaryExample &example = DictionaryExample::all().at(s.index);

    // The first dictation starts at 0.3 s and is written wrong; the second, once the word
    // is in the dictionary, starts at 4.9 s and is written right.
    const double b = u >= 4.8 ? 4.9 : 0.3;
    // The voice bar rises over 0.25 s from b and falls from 1.5 s after b; with b = 4.9 it is down
    // by 6.65 s, when the right line starts to appear.
    const double upEnd = b + 0.25;
    const double downStart = b + 1.5;
    const double downEnd = b + 1.75;

    s.step = u < 3.0 ? 1 : u < 4.8 ? 2 : 3;
    s.voice = eased(clamp01((u - b) / (upEnd - b))) - eased(clamp01((u - downStart) / (downEnd - downStart)));
    s.keyDown = u >= b + 0.1 && u < downStart;
    // The sentence types over the second that starts 0.3 s after b: with b = 0.3, half of it shows
    // at u = 1.1.
    s.said = whole(clamp01((u - b) - 0.3) * characters(example.said));
    s.wave = s.voice > 0 ? whole(u * 12) : 0;
    s.wrongText = window(u, 2.05, 2.3, 4.75, 4.95);
    s.rightText = window(u, 6.65, 6.9, 8.6, 9.0);
    s.adder = window(u, 3.0, 3.25, 4.55, 4.8);
    s.typed = whole(ramp(u, 3.3, 3.8) * characters(example.right));
    // Stays true from 4.05 s to the end of the slice, so the word reads as added through the
    // second dictation.
    s.added = u >= 4.05;
    return s;
}
