// Following the field after a paste, comparing, asking the relay and storing.
#include "app/names/learner.h"

#include "app/app_log.h"
#include "audio/relay/relay.h"
#include "audio/text_rules_unicode.h"
#include "platform/accessibility.h"
#include "platform/accessibility_bus.h"
#include "platform/timeline.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <memory>

namespace {

// Every outcome of learning ends as an info line on appLog with this fixed prefix.
void note(const QString &message)
{
    qCInfo(appLog).noquote() << QStringLiteral("Parlio apprentissage : ") + message;
}

// Placeholder for an application that reports no name.
QString nameOf(const platform::RunningApp &app)
{
    return app.name.isEmpty() ? QStringLiteral("?") : app.name;
}

// A field's text in the form the comparison uses: composed, no-break spaces as blanks.
QString readable(const QString &text)
{
    // The composed form makes composed and decomposed accents compare equal. No-break spaces
    // become plain spaces, so a field that stores them still matches the pasted text.
    QString out = text.normalized(QString::NormalizationForm_C);
    out.replace(QChar(0x00A0), u' ');
    return out;
}

// One followed paste. `before` and `after` are the field's text around the paste when it was
// found; compare() looks for them again around `last`.
struct Observation {
    platform::RunningApp app;
    platform::AccessibleRef field;
    QString pasted;
    QString before;
    QString after;
    QString last; // the last non-empty text read from the field
    qint64 startMs = 0;
    Learner::Learned learned;
};

// The one observation that may be followed: a new paste or a new observation ends the one
// before, whose pending tick then finds its number outdated.
quint64 current = 0;

// The application object is the context of every delayed tick and of the relay answer, so none of
// them runs after it is gone.
QObject *context()
{
    return QCoreApplication::instance();
}

std::optional<platform::AccessibleRef> focusedElement(const platform::RunningApp &app)
{
    return platform::Accessibility::shared().focusedElement(app.pid);
}

// The field's text; nothing when it has none, or when it is a password field (whose text
// is never read).
std::optional<QString> valueOf(const platform::AccessibleRef &field)
{
    platform::Accessibility &accessibility = platform::Accessibility::shared();
    // The role is checked before any read, so a password field's text is never fetched.
    const std::optional<platform::AccessibleFacts> facts = accessibility.facts(field);
    if (facts && facts->role == u"password text")
        return std::nullopt;
    return accessibility.text(field);
}

// Adds only words not already present in any letter case, and no word twice. Example: vocabulary
// "Anna" and kept "anna, Bob, bob" append only "Bob", giving "Anna, Bob". `learned` gets just the
// added words, and only when there are some.
void store(const QStringList &kept, const Learner::Learned &learned)
{
    const QStringList current = Learner::vocabulary();
    QSet<QString> lower;
    for (const QString &word : current)
        lower.insert(word.toLower());
    QStringList fresh;
    for (const QString &word : kept) {
        if (!lower.contains(word.toLower())) {
            fresh.append(word);
            lower.insert(word.toLower());
        }
    }
    if (fresh.isEmpty())
        return;
    Prefs::d().setValue(QStringLiteral("vocabulary"), (current + fresh).join(QStringLiteral(", ")));
    note(QStringLiteral("appris : ") + fresh.join(QStringLiteral(", ")));
    if (learned)
        learned(fresh);
}

// Only an edited region that differs from the paste and yields candidates reaches the relay. Each
// earlier stop is logged and learns nothing.
void compare(const std::shared_ptr<Observation> &observation)
{
    const std::optional<QString> edited
        = Learner::region(observation->last, observation->before, observation->after);
    if (!edited) {
        note(QStringLiteral("texte autour modifié, comparaison impossible"));
        return;
    }
    if (*edited == observation->pasted) {
        note(QStringLiteral("aucune correction"));
        return;
    }
    const QStringList found = Learner::candidates(observation->pasted, *edited, Learner::vocabulary());
    if (found.isEmpty()) {
        note(QStringLiteral("corrections sans nom à apprendre"));
        return;
    }
    note(QStringLiteral("candidats : ") + found.join(QStringLiteral(", ")));
    QCoro::connect(
        Learner::classify(found), context(), [found, learned = observation->learned](QStringList kept) {
            if (kept.isEmpty())
                note(QStringLiteral("refusés par l'IA : ") + found.join(QStringLiteral(", ")));
            else
                store(kept, learned);
        });
}

// Each tick first checks that this observation is still current. The field is read only while its
// application is in front and the same element has focus. A non-empty read updates `last` and
// schedules the next tick. Anything else ends the observation and compares with the last non-empty
// text: the user left, the text is empty or unreadable, or time ran out.
void follow(std::shared_ptr<Observation> observation, quint64 number)
{
    platform::Timeline::shared().after(Learner::followStep, context(), [observation, number] {
        if (number != current)
            return;
        const std::optional<platform::RunningApp> front = platform::frontApplication();
        std::optional<QString> text;
        if (front && front->pid == observation->app.pid
            && focusedElement(observation->app) == observation->field)
            text = valueOf(observation->field);
        if (text) {
            const QString now = readable(*text);
            if (!now.isEmpty()) {
                observation->last = now;
                // Example: started at 0 ms, a tick at 60 000 ms still goes on; the first tick past
                // it falls through to the comparison.
                if (platform::Timeline::shared().nowMs() - observation->startMs <= Learner::followLimitMs) {
                    follow(observation, number);
                    return;
                }
            }
        }
        // Marks the observation finished before comparing.
        ++current;
        compare(observation);
    });
}

// Only a paste not yet visible in the field is retried. A missing field or unreadable text ends at
// once. With locateTries 4 and a 500 ms step, the field is read at most at about 0.5, 1, 1.5 and 2
// s after the paste.
void locate(QString pasted, platform::RunningApp app, int tries, Learner::Learned learned)
{
    const std::optional<platform::AccessibleRef> field = focusedElement(app);
    if (!field) {
        note(QStringLiteral("pas de champ lisible dans ") + nameOf(app));
        return;
    }
    const std::optional<QString> value = valueOf(*field);
    if (!value) {
        note(QStringLiteral("champ sans texte lisible dans ") + nameOf(app));
        return;
    }
    const QString text = readable(*value);
    // The last occurrence is taken when the pasted text appears more than once.
    const qsizetype at = text.lastIndexOf(pasted);
    if (at < 0) {
        if (tries <= 1) {
            note(QStringLiteral("texte collé introuvable dans le champ (%1 caractères lus)")
                     .arg(text_rules::characterCount(text)));
            return;
        }
        platform::Timeline::shared().after(Learner::locateStep, context(),
            [pasted, app, tries, learned] { locate(pasted, app, tries - 1, learned); });
        return;
    }
    note(QStringLiteral("suivi du champ dans ") + nameOf(app));
    auto observation = std::make_shared<Observation>();
    observation->app = app;
    observation->field = *field;
    observation->pasted = pasted;
    // Example: field "Hi Jon Doe!" with "Jon Doe" pasted at 3 gives before "Hi " and after "!".
    observation->before = text.left(at);
    observation->after = text.mid(at + pasted.size());
    observation->last = text;
    observation->startMs = platform::Timeline::shared().nowMs();
    observation->learned = std::move(learned);
    // A fresh number makes the ticks of any earlier observation find themselves outdated.
    follow(observation, ++current);
}

} // namespace

void Learner::watch(const QString &pasted, const std::optional<platform::RunningApp> &app, Learned learned)
{
    // Bumped before any check, so even a paste that will not be learned ends the previous
    // observation.
    ++current;
    if (!Prefs::learnWords() || !app || !platform::AccessibilityBus::shared().isEnabled())
        return;
    // A paste of fewer than two space-separated words is not followed.
    if (pasted.split(u' ', Qt::SkipEmptyParts).size() < 2)
        return;
    // Texts of other applications are compared in composed form.
    const QString composed = pasted.normalized(QString::NormalizationForm_C);
    // The first look at the field waits one locateStep after the paste.
    platform::Timeline::shared().after(
        locateStep, context(), [composed, app = *app, learned = std::move(learned)] {
            locate(composed, app, locateTries, learned);
        });
}

// Sends the words one per line with classifyPrompt(). The answer must be a JSON object whose
// "mots" is an array of strings; any failure, other shape or non-string entry gives an empty list.
QCoro::Task<QStringList> Learner::classify(QStringList words)
{
    const RelayTextBody body{
        classifyPrompt(), words.join(u'\n'), QStringLiteral("rapide"), true, QStringLiteral("low")};
    QCoro::Task<Relay::Result<QString>> asking = Relay::ask(body, Relay::timeouts().learner);
    const Relay::Result<QString> answer = co_await std::move(asking);
    if (!answer.ok())
        co_return QStringList();
    const QJsonDocument document = QJsonDocument::fromJson(answer.value().toUtf8());
    if (!document.isObject() || !document.object().value(QStringLiteral("mots")).isArray())
        co_return QStringList();
    QSet<QString> kept;
    for (const QJsonValue value : document.object().value(QStringLiteral("mots")).toArray()) {
        if (!value.isString())
            co_return QStringList();
        kept.insert(value.toString());
    }
    QStringList out;
    // Keeps the input's order and only words that were asked about, so extra words in the answer
    // are dropped.
    for (const QString &word : words) {
        if (kept.contains(word))
            out.append(word);
    }
    co_return out;
}
