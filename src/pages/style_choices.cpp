/*
 * Holds the fixed tables of writing tones and application kinds, plus the style page's state.
 * StyleChoices reads each kind's stored style once into a map keyed by the kind's raw value.
 * rows() joins that map with the kind table and the tone samples on every read. pick() checks both
 * keys first, then updates the map, signals, and writes the setting, so a rejected key from QML
 * never reaches the settings.
 */
#include "pages/style_choices.h"

#include "store/defaults.h"
#include "store/prefs.h"

#include <QVariantMap>

namespace style_page {

const QList<Tone> &tones()
{
    static const QList<Tone> list{
        {QStringLiteral("casual"), QStringLiteral("Décontracté"),
            QStringLiteral("ok je regarde ça ce soir et je te redis")},
        {QStringLiteral("normal"), QStringLiteral("Naturel"),
            QStringLiteral("OK, je regarde ça ce soir et je te redis.")},
        {QStringLiteral("formal"), QStringLiteral("Soigné"),
            QStringLiteral("Bien reçu. Je regarde cela ce soir et je reviens vers vous rapidement.")},
    };
    return list;
}

QString sampleOf(const QString &toneKey)
{
    // This is a linear search; a key outside the tones, such as an odd stored value, falls through
    // to "" and the row's sample is empty.
    for (const Tone &tone : tones()) {
        if (tone.key == toneKey)
            return tone.sample;
    }
    return {};
}

bool isTone(const QString &toneKey)
{
    for (const Tone &tone : tones()) {
        if (tone.key == toneKey)
            return true;
    }
    return false;
}

const QList<KindText> &kinds()
{
    static const QList<KindText> list{
        {AppKind::messages, QStringLiteral("Messages perso"),
            QStringLiteral("WhatsApp, Signal, Discord, Telegram, Slack"), QStringLiteral("casual")},
        {AppKind::email, QStringLiteral("Emails"),
            QStringLiteral("Thunderbird, Evolution, Geary, Gmail dans le navigateur"),
            QStringLiteral("formal")},
        {AppKind::other, QStringLiteral("Tout le reste"),
            QStringLiteral("LibreOffice Writer, Notion, Claude, ChatGPT, documents"),
            QStringLiteral("normal")},
    };
    return list;
}

QString settingsKey(AppKind kind)
{
    return QStringLiteral("style.") % app_kind::rawValue(kind);
}

QString spokenSentence()
{
    // This uses the first tone's sample, so reordering tones() changes the sentence shown.
    return QStringLiteral("« ") % tones().first().sample % QStringLiteral(" »");
}

StyleChoices::StyleChoices(QObject *parent)
    : QObject(parent)
{
    // There is one entry per listed kind, and whatever Prefs::style returns is kept unchecked,
    // even a value outside the three tones.
    for (const KindText &kind : kinds())
        styles_.insert(app_kind::rawValue(kind.kind), Prefs::style(kind.kind));
}

QString StyleChoices::toneOf(AppKind kind) const
{
    const auto found = styles_.constFind(app_kind::rawValue(kind));
    // A stored entry wins even when it is empty or unknown; the kind's default applies only when
    // the map has no key for it.
    if (found != styles_.constEnd())
        return *found;
    for (const KindText &text : kinds()) {
        if (text.kind == kind)
            return text.defaultTone;
    }
    // A kind missing from kinds() gets the empty tone.
    return {};
}

QVariantList StyleChoices::rows() const
{
    QVariantList rows;
    for (const KindText &kind : kinds()) {
        const QString tone = toneOf(kind.kind);
        rows.append(QVariantMap{
            {QStringLiteral("kind"), app_kind::rawValue(kind.kind)},
            {QStringLiteral("title"), kind.title},
            {QStringLiteral("description"), kind.description},
            {QStringLiteral("tone"), tone},
            {QStringLiteral("sample"), sampleOf(tone)},
        });
    }
    return rows;
}

QVariantList StyleChoices::toneOptions()
{
    QVariantList options;
    for (const Tone &tone : tones())
        options.append(
            QVariantMap{{QStringLiteral("value"), tone.key}, {QStringLiteral("label"), tone.label}});
    return options;
}

void StyleChoices::pick(const QString &kindKey, const QString &toneKey)
{
    const std::optional<AppKind> kind = app_kind::fromRawValue(kindKey);
    if (!kind || !isTone(toneKey))
        return;
    // The map takes the key as given: pick("email", "casual") makes the email row read casual with
    // the casual sample.
    styles_.insert(kindKey, toneKey);
    Q_EMIT stylesChanged();
    // The setting is written after the signal, under "style." + the kind's raw value, the same key
    // settingsKey builds.
    Prefs::d().setValue(settingsKey(*kind), toneKey);
}

} // namespace style_page
