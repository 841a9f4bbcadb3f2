#include "store/prefs.h"
#include "store/taught_key.h"

#include "store/defaults.h"
#include "store/dictation.h"

#include "platform/folders.h"
#include "platform/reset_registry.h"
#include "platform/user_account.h"

#include <QFile>

#include <cmath>
#include <limits>
#include <memory>

namespace {

const QString demoSuiteName = QStringLiteral("fr.lunafab.parlio.demo");

std::unique_ptr<store::Defaults> demoStore;
bool demoMode = false;

bool trueUnlessFalse(const QString &key)
{
    return Prefs::d().boolean(key).value_or(true);
}

std::optional<double> asNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::LongLong)
        return static_cast<double>(value.toLongLong());
    if (value.typeId() == QMetaType::Double)
        return value.toDouble();
    return std::nullopt;
}

// The list under `key` when every element is a number and there are exactly `count`.
std::optional<QList<double>> numbers(const QString &key, qsizetype count)
{
    const QVariant value = Prefs::d().value(key);
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<double> result;
    for (const QVariant &element : value.toList()) {
        const auto number = asNumber(element);
        if (!number)
            return std::nullopt;
        result.append(*number);
    }
    if (result.size() != count)
        return std::nullopt;
    return result;
}

// The list of the user's own entries stored under `key`, as far as it reads; none when the key
// holds no JSON array.
template <typename Entry>
std::optional<StoredList<Entry>> storedList(
    const QString &key, std::optional<StoredList<Entry>> (*decode)(const QByteArray &))
{
    const std::optional<QByteArray> data = Prefs::d().data(key);
    return data ? decode(*data) : std::nullopt;
}

// What a write of the list under `key` carries on: the elements stored there that do not read.
template <typename Entry>
QJsonArray unreadableUnder(const QString &key, std::optional<StoredList<Entry>> (*decode)(const QByteArray &))
{
    const std::optional<StoredList<Entry>> stored = storedList(key, decode);
    return stored ? stored->unreadable : QJsonArray();
}

// The "history" list as stored, elements of every kind included; empty when it is no list.
QVariantList storedHistory()
{
    const QVariant stored = Prefs::d().value(QStringLiteral("history"));
    return stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
}

std::optional<ScreenSpot> spot(const QString &key)
{
    const auto list = numbers(key, 3);
    if (!list)
        return std::nullopt;
    // A hand-written screen number that is not finite or does not fit counts as no place.
    const double screen = std::trunc(list->at(0));
    if (!std::isfinite(screen) || screen < 0
        || screen > static_cast<double>(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return ScreenSpot{static_cast<quint32>(screen), list->at(1), list->at(2)};
}

} // namespace

store::Defaults &Prefs::d()
{
    return demoStore ? *demoStore : store::Defaults::standard();
}

store::Defaults &Prefs::standard()
{
    return store::Defaults::standard();
}

bool Prefs::demo()
{
    return demoMode;
}

QString Prefs::demoSuiteFileName()
{
    return demoSuiteName + QStringLiteral(".json");
}

void Prefs::useDemoDefaults()
{
    const QString path = platform::folders::configDir() + u'/' + demoSuiteFileName();
    // Nothing is removed from a refused settings folder (a link…).
    if (platform::folders::ensurePrivateDir(platform::folders::configDir()))
        QFile::remove(path);
    demoStore = std::make_unique<store::Defaults>(path);
    demoMode = true;
    platform::resets::record(&demoMode, [] {
        demoStore.reset();
        demoMode = false;
    });
}

void Prefs::resetForTesting()
{
    platform::resets::forget(&demoMode);
    demoStore.reset();
    demoMode = false;
    store::Defaults::installStandard(nullptr);
}

QList<HotkeyDef> Prefs::builtInHotkeys()
{
    // fn never reaches the X server, and right Alt is AltGr on most European layouts: right
    // Ctrl alone, stored with the modifier table's own label (shown "Ctrl droite").
    return {HotkeyDef{QStringLiteral("mod"), 62, 0x2000, QStringLiteral("⌃ droite")}};
}

QList<HotkeyDef> Prefs::hotkeys()
{
    const auto stored = storedList(QStringLiteral("hotkeys"), &HotkeyDef::decodeList);
    if (!stored || stored->entries.isEmpty())
        return builtInHotkeys();
    return stored->entries;
}

void Prefs::setHotkeys(const QList<HotkeyDef> &keys)
{
    const QString key = QStringLiteral("hotkeys");
    // The settings show and change two keys, so two are stored: one more, written by hand or
    // by another build, acts until this save and no longer. Elements that do not read are
    // carried, as setSnippets() carries them.
    QJsonArray carried;
    if (const auto stored = storedList(key, &HotkeyDef::decodeList))
        carried = stored->unreadable;
    d().setValue(key, HotkeyDef::encodeList(keys.mid(0, 2), carried));
}

void Prefs::restoreBuiltInHotkeys()
{
    d().setValue(QStringLiteral("hotkeys"), HotkeyDef::encodeList(builtInHotkeys()));
}

QString Prefs::hotkeyHint()
{
    return taught_key::labels().join(QStringLiteral(" ou "));
}

std::optional<HotkeyDef> Prefs::translateHotkey()
{
    return storedKey(QStringLiteral("translateHotkey"));
}

void Prefs::setTranslateHotkey(const std::optional<HotkeyDef> &key)
{
    storeKey(key, QStringLiteral("translateHotkey"));
}

std::optional<HotkeyDef> Prefs::storedKey(const QString &key)
{
    const auto data = d().data(key);
    return data ? HotkeyDef::decode(*data) : std::nullopt;
}

void Prefs::storeKey(const std::optional<HotkeyDef> &value, const QString &key)
{
    if (value)
        d().setValue(key, value->encode());
    else
        d().remove(key);
}

QString Prefs::translateKeyTarget()
{
    const QString target = d().text(QStringLiteral("translateKeyTarget")).value_or(QString());
    return target.isEmpty() ? QStringLiteral("en") : target;
}

QString Prefs::cleanupLevel()
{
    if (const auto level = d().text(QStringLiteral("cleanupLevel")))
        return *level;
    if (const auto older = d().boolean(QStringLiteral("cleanup")))
        return *older ? QStringLiteral("medium") : QStringLiteral("none");
    return QStringLiteral("medium");
}

QString Prefs::style(AppKind kind)
{
    if (const auto stored = d().text(QStringLiteral("style.") + app_kind::rawValue(kind)))
        return *stored;
    switch (kind) {
    case AppKind::messages:
        return QStringLiteral("casual");
    case AppKind::email:
        return QStringLiteral("formal");
    case AppKind::other:
        break;
    }
    return QStringLiteral("normal");
}

bool Prefs::showPill()
{
    return trueUnlessFalse(QStringLiteral("showPill"));
}
bool Prefs::screenNames()
{
    return trueUnlessFalse(QStringLiteral("screenNames"));
}
bool Prefs::interfaceSounds()
{
    return trueUnlessFalse(QStringLiteral("interfaceSounds"));
}
bool Prefs::learnWords()
{
    return trueUnlessFalse(QStringLiteral("learnWords"));
}
bool Prefs::meetingLiveText()
{
    return trueUnlessFalse(QStringLiteral("meetingLiveText"));
}

std::optional<ScreenSpot> Prefs::pillSpot()
{
    return spot(QStringLiteral("pillSpot"));
}
std::optional<ScreenSpot> Prefs::meetingSpot()
{
    return spot(QStringLiteral("meetingSpot"));
}

std::optional<QPointF> Prefs::pillPosition()
{
    const auto list = numbers(QStringLiteral("pillPosition"), 2);
    if (!list)
        return std::nullopt;
    return QPointF(list->at(0), list->at(1));
}

QStringList Prefs::history()
{
    // An element of another kind (a hand edit) hides no text beside it.
    QStringList texts;
    for (const QVariant &element : storedHistory()) {
        if (element.typeId() == QMetaType::QString)
            texts.append(element.toString());
    }
    return texts;
}

void Prefs::setHistory(const QStringList &texts)
{
    d().setValue(QStringLiteral("history"), texts.mid(0, 10));
}

void Prefs::remember(const QString &text)
{
    // Elements that are not texts keep their places and leave by age, as the texts do.
    QVariantList recent = storedHistory();
    recent.prepend(text);
    d().setValue(QStringLiteral("history"), recent.mid(0, 10));
    const qint64 words = d().integer(QStringLiteral("words")).value_or(0);
    d().setValue(QStringLiteral("words"), words + countWords(text));
}

QString Prefs::displayName()
{
    if (const auto stored = d().text(QStringLiteral("displayName")))
        return *stored;
    if (demoMode)
        return demoFirstName();
    const QStringList pieces = platform::UserAccount::shared().fullName().split(u' ', Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.first();
}

QString Prefs::demoFirstName()
{
    return QStringLiteral("Camille");
}

QList<Snippet> Prefs::snippets()
{
    const auto stored = storedList(QStringLiteral("snippets"), &Snippet::decodeList);
    return stored ? stored->entries : QList<Snippet>();
}

void Prefs::setSnippets(const QList<Snippet> &snippets)
{
    const QString key = QStringLiteral("snippets");
    d().setValue(key, Snippet::encodeList(snippets, unreadableUnder(key, &Snippet::decodeList)));
}

const QList<std::pair<QString, QString>> &Prefs::translateOptions()
{
    static const QList<std::pair<QString, QString>> options{
        {QString(), QStringLiteral("Désactivée")},
        {QStringLiteral("en"), QStringLiteral("Anglais")},
        {QStringLiteral("pl"), QStringLiteral("Polonais")},
        {QStringLiteral("fi"), QStringLiteral("Finnois")},
        {QStringLiteral("no"), QStringLiteral("Norvégien")},
        {QStringLiteral("de"), QStringLiteral("Allemand")},
        {QStringLiteral("es"), QStringLiteral("Espagnol")},
        {QStringLiteral("it"), QStringLiteral("Italien")},
        {QStringLiteral("nl"), QStringLiteral("Néerlandais")},
        {QStringLiteral("sv"), QStringLiteral("Suédois")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
    };
    return options;
}

QString Prefs::languageName(const QString &code)
{
    for (const auto &[optionCode, name] : translateOptions()) {
        if (optionCode == code)
            return name;
    }
    return code;
}

QString Prefs::language()
{
    return d().text(QStringLiteral("language")).value_or(QStringLiteral("fr"));
}

QString Prefs::translateTo()
{
    return d().text(QStringLiteral("translateTo")).value_or(QString());
}

QString Prefs::vocabulary()
{
    return d().text(QStringLiteral("vocabulary")).value_or(QStringLiteral("Nimbo, Parlio, Lustrin"));
}
