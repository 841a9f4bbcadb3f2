#pragma once

#include "look/local.h"
#include "onboarding/command_scene_state.h"
#include "onboarding/dictionary_scene_state.h"
#include "onboarding/snippet_scene_state.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What the demonstration films' views read, for QML (the singleton `SceneFilms`): the
// frames of the three timelines, the example tables, the guides' texts and the typed
// texts. The views draw what they get and decide nothing.
class SceneFilms : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(double commandDuration READ commandDuration CONSTANT)
    Q_PROPERTY(double commandStill READ commandStill CONSTANT)
    Q_PROPERTY(double snippetDuration READ snippetDuration CONSTANT)
    Q_PROPERTY(double snippetStill READ snippetStill CONSTANT)
    Q_PROPERTY(double dictionaryDuration READ dictionaryDuration CONSTANT)
    Q_PROPERTY(double dictionaryStill READ dictionaryStill CONSTANT)
    // The label of the first dictation key, following a change of the keys while shown.
    Q_PROPERTY(QString key READ keyLabel NOTIFY keyChanged)

public:
    explicit SceneFilms(QObject *parent = nullptr);

    static double commandDuration() { return 9.6; }
    static double commandStill() { return 8.5; }
    static double snippetDuration() { return SnippetSceneState::duration(); }
    static double snippetStill() { return 4.0; }
    static double dictionaryDuration() { return DictionarySceneState::duration; }
    static double dictionaryStill() { return 7.5; }

    // Frames; an unknown example id plays the "translate" example.
    Q_INVOKABLE CommandSceneState commandAt(double t, const QString &exampleId) const;
    Q_INVOKABLE SnippetSceneState snippetAt(double t) const;
    Q_INVOKABLE DictionarySceneState dictionaryAt(double t) const;

    // The picker's options, {value: id, label: name}, in table order.
    Q_INVOKABLE QVariantList commandTabs() const;
    // {id, name, said, copied, result, keepsCopied}; "translate" for an unknown id.
    Q_INVOKABLE QVariantMap commandExample(const QString &id) const;
    // {said, lead, text} and {said, before, wrong, right, after}; the index is clamped.
    Q_INVOKABLE QVariantMap snippetExample(int index) const;
    Q_INVOKABLE QVariantMap dictionaryExample(int index) const;

    // The label of the first dictation key that fires ("Ctrl droite" unless the user chose
    // another).
    Q_INVOKABLE QString keyLabel() const;
    // The three steps of each guide as {title, detail}, with `key` the dictation key label.
    Q_INVOKABLE QVariantList commandSteps(const QString &key) const;
    Q_INVOKABLE QVariantList snippetSteps(const QString &key) const;
    Q_INVOKABLE QVariantList dictionarySteps(const QString &key) const;

    // Height of sound bar `index` (0 to 6) of a voice bar: moving with `wave` while the key
    // is held, 4 otherwise.
    Q_INVOKABLE double barHeight(int index, int wave, bool keyDown) const;

    Q_INVOKABLE int characters(const QString &text) const;
    Q_INVOKABLE QString reveal(const QString &text, int count) const;
    Q_INVOKABLE QString spoken(const QString &said, int count) const;
    // The same for words that have `width` to show in `font` (scene_text::spokenWithin).
    Q_INVOKABLE QString spokenWithin(const QString &said, int count, const QFont &font, double width) const;
    Q_INVOKABLE QString selected(const QString &text, int count, const QColor &highlight) const;

    // The snippets window's text: the example's lead, then its snippet in medium weight with
    // `written` characters showing.
    Q_INVOKABLE QString snippetWindowText(int index, int written) const;
    // One written line of the dictionary window: the text before, the misheard (`right`
    // false) or right name in semibold `wordColor`, the text after.
    Q_INVOKABLE QString dictionaryLine(int index, bool right, const QColor &wordColor) const;

Q_SIGNALS:
    void keyChanged();

public:
    // Stores `frame` in the view's state only when it differs from the frame held there:
    // ticks through a still stretch of the film then redraw nothing. True when stored.
    Q_INVOKABLE bool keep(look::Local *state, const QVariant &frame) const;
    // The example picker's action: a tab other than the current one plays "tick". Returns
    // the id to show.
    Q_INVOKABLE QString choose(const QString &current, const QString &picked) const;
};
