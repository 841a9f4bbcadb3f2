/*
 * Serves the demonstration films' QML views. Frame lookups for the command, snippet and dictionary
 * timelines are forwarded to their scene-state types. Example rows are flattened into QVariantMap
 * and QVariantList values for the pickers and guides, and typed or highlighted texts are built as
 * rich text through scene_text. The only state is a connection to the stored defaults, which
 * re-emits keyChanged when the hotkeys setting changes so bindings on the key label read keyLabel
 * again. keep and choose are view-side helpers: one skips redundant frame stores and the other
 * plays the picker's tick.
 */
#include "onboarding/scene_films.h"

#include "store/taught_key.h"

#include "look/local.h"
#include "look/sounds.h"
#include "onboarding/command_timeline.h"
#include "onboarding/scene_curve.h"
#include "onboarding/scene_text.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds one guide step as a map with the keys title and detail, the shape each guide row binds
// to.
QVariantMap stepRow(const QString &title, const QString &detail)
{
    return {{QStringLiteral("title"), title}, {QStringLiteral("detail"), detail}};
}

template <typename Row> const Row &clamped(const QList<Row> &rows, int index)
{
    // Clamps the index into [0, size − 1] before reading, so any int picks a row: with five rows,
    // −3 gives row 0 and 9 gives row 4.
    return rows.at(std::clamp<qsizetype>(index, 0, rows.size() - 1));
}

} // namespace

SceneFilms::SceneFilms(QObject *parent)
    : QObject(parent)
{
    // Every change of the stored defaults arrives here, but only the hotkeys name is forwarded, so
    // the key property updates without polling.
    connect(&Prefs::d(), &store::Defaults::changed, this, [this](const QString &name) {
        if (name == QStringLiteral("hotkeys"))
            Q_EMIT keyChanged();
    });
}

CommandSceneState SceneFilms::commandAt(double t, const QString &exampleId) const
{
    // The example is looked up by id on each call, so switching tabs only changes the id QML
    // passes in.
    return CommandTimeline::at(t, CommandExample::byId(exampleId));
}

SnippetSceneState SceneFilms::snippetAt(double t) const
{
    return SnippetSceneState::at(t);
}

DictionarySceneState SceneFilms::dictionaryAt(double t) const
{
    return DictionarySceneState::at(t);
}

QVariantList SceneFilms::commandTabs() const
{
    QVariantList tabs;
    for (const CommandExample &example : CommandExample::all())
        tabs.append(
            QVariantMap{{QStringLiteral("value"), example.id}, {QStringLiteral("label"), example.name}});
    return tabs;
}

QVariantMap SceneFilms::commandExample(const QString &id) const
{
    const CommandExample &example = CommandExample::byId(id);
    return {
        {QStringLiteral("id"), example.id},
        {QStringLiteral("name"), example.name},
        {QStringLiteral("said"), example.said},
        {QStringLiteral("copied"), example.copied},
        {QStringLiteral("result"), example.result},
        {QStringLiteral("keepsCopied"), example.keepsCopied},
    };
}

QVariantMap SceneFilms::snippetExample(int index) const
{
    const SnippetExample &example = clamped(SnippetExample::all(), index);
    return {
        {QStringLiteral("said"), example.said},
        {QStringLiteral("lead"), example.lead},
        {QStringLiteral("text"), example.text},
    };
}

QVariantMap SceneFilms::dictionaryExample(int index) const
{
    const DictionaryExample &example = clamped(DictionaryExample::all(), index);
    return {
        {QStringLiteral("said"), example.said},
        {QStringLiteral("before"), example.before},
        {QStringLiteral("wrong"), example.wrong},
        {QStringLiteral("right"), example.right},
        {QStringLiteral("after"), example.after},
    };
}

QString SceneFilms::keyLabel() const
{
    return taught_key::label();
}

// Taking the label as an argument lets a caller bind it to the key property, so the middle step is
// rebuilt whenever that property changes.
QVariantList SceneFilms::commandSteps(const QString &key) const
{
    return {
        stepRow(QStringLiteral("Tu copies le texte"), QStringLiteral("Surligne-le, puis Ctrl+C.")),
        stepRow(QStringLiteral("Tu dis ta consigne"),
            QStringLiteral("Maintiens ") + key + QStringLiteral(" et parle.")),
        stepRow(QStringLiteral("Tu colles le résultat"), QStringLiteral("Il est déjà copié. Ctrl+V.")),
    };
}

QVariantList SceneFilms::snippetSteps(const QString &key) const
{
    return {
        stepRow(QStringLiteral("Tu maintiens ") + key, QStringLiteral("Dans n'importe quelle app.")),
        stepRow(QStringLiteral("Tu dis tes mots"), QStringLiteral("Ceux que tu as choisis.")),
        stepRow(QStringLiteral("Nimbo écrit tout"), QStringLiteral("Le texte complet, d'un coup.")),
    };
}

QVariantList SceneFilms::dictionarySteps(const QString &) const
{
    return {
        stepRow(QStringLiteral("Nimbo écrit mal un nom"), QStringLiteral("Il ne le connaît pas encore.")),
        stepRow(QStringLiteral("Tu l'ajoutes une fois"), QStringLiteral("Ici, dans ton dictionnaire.")),
        stepRow(QStringLiteral("C'est juste à chaque fois"), QStringLiteral("Partout où tu dictes.")),
    };
}

double SceneFilms::barHeight(int index, int wave, bool keyDown) const
{
    if (!keyDown)
        return 4;
    // The sine term lies in [0, 1], so a held key gives a height between 5 and 23, always above
    // the idle 4. Index and wave use different multipliers so that neighbouring bars move out of
    // step. For example, index 0 and wave 0 give 5 + 18 × 0.5 = 14, while index 1 and wave 0 give
    // sin 1.7 ≈ 0.992, so 5 + 18 × 0.996 ≈ 22.9.
    return 5 + 18 * (0.5 + 0.5 * std::sin(wave * 1.3 + index * 1.7));
}

// This and the next four methods forward to scene_curve and scene_text, so QML reaches them
// through this singleton.
int SceneFilms::characters(const QString &text) const
{
    return scene_curve::characters(text);
}

QString SceneFilms::reveal(const QString &text, int count) const
{
    return scene_text::reveal(text, count);
}

QString SceneFilms::spoken(const QString &said, int count) const
{
    return scene_text::spoken(said, count);
}

QString SceneFilms::spokenWithin(const QString &said, int count, const QFont &font, double width) const
{
    return scene_text::spokenWithin(said, count, font, width);
}

QString SceneFilms::selected(const QString &text, int count, const QColor &highlight) const
{
    return scene_text::selected(text, count, highlight);
}

QString SceneFilms::snippetWindowText(int index, int written) const
{
    const SnippetExample &example = clamped(SnippetExample::all(), index);
    // The lead is escaped here. reveal escapes the snippet itself and keeps its unwritten tail as
    // transparent text, so the window already has its final layout while the snippet types in.
    return example.lead.toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:500\">")
        + scene_text::reveal(example.text, written) + QStringLiteral("</span>");
}

QString SceneFilms::dictionaryLine(int index, bool right, const QColor &wordColor) const
{
    const DictionaryExample &example = clamped(DictionaryExample::all(), index);
    // Every example piece is escaped and only the weight and colour markup is raw. The colour is
    // written as #rrggbb, so any alpha in wordColor is dropped.
    return example.before.toHtmlEscaped() + QStringLiteral("<span style=\"font-weight:600; color:")
        + wordColor.name(QColor::HexRgb) + QStringLiteral("\">")
        + (right ? example.right : example.wrong).toHtmlEscaped() + QStringLiteral("</span>")
        + example.after.toHtmlEscaped();
}

bool SceneFilms::keep(look::Local *state, const QVariant &frame) const
{
    // A null state or a frame equal to the stored one, by QVariant equality, returns false without
    // touching the state, so bindings on it fire once per new frame.
    if (!state || state->value() == frame)
        return false;
    state->setValue(frame);
    return true;
}

QString SceneFilms::choose(const QString &current, const QString &picked) const
{
    // picked is returned even when it equals current, so the caller can assign the result
    // unconditionally; the tick sounds only on a real change.
    if (picked != current)
        look::Sounds::play(QStringLiteral("tick"), look::Sounds::tick());
    return picked;
}
