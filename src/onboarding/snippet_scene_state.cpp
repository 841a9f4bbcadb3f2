/*
 * Computes each frame of the snippets film from its time alone. at() picks the example from the
 * time, then derives every field from that example's local time u, with the lengths of the
 * example's texts setting how many characters show.
 */
#include "onboarding/snippet_scene_state.h"

#include "onboarding/scene_curve.h"

#include <algorithm>

using namespace scene_curve;

const QList<SnippetExample> &SnippetExample::all()
{
    static const QList<SnippetExample> examples{
        {QStringLiteral("mon adresse"), QStringLiteral("Tu peux m'envoyer le colis ici : "),
            QStringLiteral("12 rue des Lilas, 75011 Paris")},
        {QStringLiteral("mon lien de rendez-vous"), QString(),
            QStringLiteral("Choisis un créneau ici : https://agenda.example.com/rendez-vous")},
        {QStringLiteral("réponse absence"), QString(),
            QStringLiteral("Merci pour ton message. Je ne suis pas là cette semaine, je te réponds lundi.")},
    };
    return examples;
}

double SnippetSceneState::duration()
{
    // Computed once, on the first call: three examples of 6.4 s each give 19.2 s.
    static const double length = SnippetExample::all().size() * perExample;
    return length;
}

SnippetSceneState SnippetSceneState::at(double t)
{
    const int last = static_cast<int>(SnippetExample::all().size()) - 1;
    SnippetSceneState s;
    // The min keeps the index inside the list when t runs past the last example, so u then grows
    // beyond 6.4.
    s.index = std::min(last, whole(t / perExample));
    const double u = t - s.index * perExample;
    const SnippetExample &example = SnippetExample::all().at(s.index);

    // Lit guide step by local time: for example, u = 1.5 gives step 2 and u = 3.0 gives step 3.
    s.step = u < 0.9 ? 1 : u < 2.3 ? 2 : 3;
    s.voice = window(u, 0.4, 0.65, 2.0, 2.25);
    s.keyDown = u >= 0.5 && u < 2.0;
    s.said = whole(rampFor(u, 0.8, 1.0) * characters(example.said));
    s.wave = s.voice > 0 ? whole(u * 12) : 0;
    s.written = whole(rampFor(u, 2.3, 0.9) * characters(example.text));
    s.fade = 1 - eased(ramp(u, 6.0, 6.4));
    return s;
}
