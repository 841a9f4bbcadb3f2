// Four situations played against the real history store, each in a case folder of its own
// inside the folder under test: a history with one damaged entry, a history that is not
// JSON, the two-hour purge, and a recovery that finishes after the purge.
#include "checks/stats_check.h"

#include "store/history_file.h"
#include "store/store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace checks {

namespace {

QString verdict(bool ok)
{
    return ok ? QStringLiteral("ok") : QString::fromUtf8("ÉCART");
}

// A file that cannot be opened is silently left unwritten; the case then fails on what the store
// finds, not here.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// Returns nullopt when the file cannot be opened, so a missing file and an empty file stay
// distinct.
std::optional<QByteArray> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Returns names, not paths, of the files matching history-illisible-*, hidden and system ones
// included. The first two cases expect exactly one such file after the store opens the damaged
// history.
QStringList setAside(const QString &folder)
{
    return QDir(folder).entryList(
        {QStringLiteral("history-illisible-*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
}

// Only the date and text vary between case dictations: 3 s of speech and the app "Notes" are
// fixed, and the date is stored in UTC.
Dictation caseDictation(const QDateTime &date, const QString &text)
{
    Dictation d;
    d.date = date.toUTC();
    d.text = text;
    d.seconds = 3.0;
    d.appName = QStringLiteral("Notes");
    return d;
}

qint64 totalWords(const Store &store)
{
    return store.shown().all.words;
}

// Puts the store's folder back however a case ends.
class SupportDirGuard {
public:
    // Records the folder in force when the guard is made, and the destructor restores it. Each
    // case calls Store::setSupportDir, and edgeCases still leaves the setting as it found it.
    SupportDirGuard()
        : saved_(Store::supportDir())
    {
    }
    ~SupportDirGuard() { Store::setSupportDir(saved_); }
    SupportDirGuard(const SupportDirGuard &) = delete;
    SupportDirGuard &operator=(const SupportDirGuard &) = delete;

private:
    QString saved_;
};

// Writes a history holding one valid dictation and one object that is not a dictation, then opens
// a store on it. The case passes only if exactly one set-aside file holds the written bytes
// unchanged, history.json decodes back to one dictation, the store holds that one item with its
// words counted, and stats.json now exists.
std::pair<bool, QString> damagedEntry(const QString &root, const QDateTime &now)
{
    const QString folder = StatsTest::fresh(root, QStringLiteral("essai-illisible"));
    const Dictation d
        = caseDictation(now.addSecs(-3600), QString::fromUtf8("une dictée lisible de six mots"));
    // The valid entry goes through the real history encoding, then back into a JSON array, so a
    // foreign object can be appended next to it.
    QJsonArray array = QJsonDocument::fromJson(history_file::encode({d})).array();
    array.append(
        QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("texte"), QString::fromUtf8("abîmée")}});
    // These compact bytes are the exact content the set-aside copy must match.
    const QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    writeFile(folder + QStringLiteral("/history.json"), bytes);

    Store::setSupportDir(folder);
    // Constructing the store on the folder is what reads the history; every check after this line
    // inspects what that construction left behind.
    const Store store;
    const QStringList moved = setAside(folder);
    // Only the first set-aside name is read; with more than one, ok fails anyway on moved.size().
    const std::optional<QByteArray> kept
        = moved.isEmpty() ? std::nullopt : readFile(folder + u'/' + moved.first());
    const bool intact = kept && *kept == bytes;
    const auto reread = readFile(folder + QStringLiteral("/history.json"));
    // nullopt when history.json is missing or history_file::decode rejects it.
    const auto decoded = reread ? history_file::decode(*reread) : std::nullopt;
    const bool ok = moved.size() == 1 && intact && decoded && decoded->size() == 1
        && store.items().size() == 1 && totalWords(store) == countWords(d.text)
        && QFileInfo::exists(folder + QStringLiteral("/stats.json"));
    const QString line = QString::fromUtf8("Historique illisible : mis de côté (")
        + (moved.isEmpty() ? QStringLiteral("rien") : moved.first()) + QStringLiteral(", intact : ")
        + (intact ? QStringLiteral("oui") : QStringLiteral("NON")) + QStringLiteral("), ")
        + QString::number(store.items().size()) + QString::fromUtf8(" dictée reprise, ")
        + QString::number(totalWords(store)) + QString::fromUtf8(" mots comptés → ") + verdict(ok);
    return {ok, line};
}

// A history that is not JSON at all must be set aside, and the store must start with no items and
// zero words. Unlike the damaged-entry case, this case does not check for stats.json.
std::pair<bool, QString> notJson(const QString &root)
{
    const QString folder = StatsTest::fresh(root, QStringLiteral("essai-illisible-2"));
    writeFile(folder + QStringLiteral("/history.json"), QByteArrayLiteral("pas du json"));
    Store::setSupportDir(folder);
    const Store store;
    const bool ok = setAside(folder).size() == 1 && store.items().isEmpty() && totalWords(store) == 0;
    return {ok,
        QString::fromUtf8("Historique qui n'est pas du JSON : mis de côté, repart vide → ") + verdict(ok)};
}

// Cases 3 and 4 share one store: the purge, then a recovery of a purged dictation.
std::pair<bool, QStringList> purgeAndRecovery(const QString &root, const QDateTime &now)
{
    const QString folder = StatsTest::fresh(root, QStringLiteral("essai-purge"));
    const auto make
        = [&now](qint64 age, const QString &text) { return caseDictation(now.addSecs(-age), text); };
    // Ages in seconds: 3600 is 1 h, 259200 is 3 days, 691200 is 8 days, 2592000 is 30 days.
    QList<Dictation> six{
        make(3600, QString()),
        make(259200, QStringLiteral("une réussie de trois jours")),
        make(691200, QString()),
        make(259200, QString::fromUtf8("récupérée tout à l'heure")),
        make(691200, QString()),
        make(2592000, QStringLiteral("une note du carnet")),
    };
    six[0].status = QStringLiteral("failed");
    six[2].status = QStringLiteral("dismissed");
    // Dictated 3 days ago but recovered 1 h ago, so its recovery time, not its date, is recent.
    six[3].recovered = now.addSecs(-3600).toUTC();
    six[4].status = QStringLiteral("failed");
    six[4].note = true;
    six[5].note = true;
    history_file::write(folder + QStringLiteral("/history.json"), six);

    Store::setSupportDir(folder);
    Store store;
    const qint64 w0 = totalWords(store);
    // Purged as of the check's moment, not the live clock, so the ages above stay exact.
    store.purge(now);
    QSet<QUuid> left;
    for (const Dictation &d : store.items())
        left.insert(d.id);
    // The case expects exactly six[0], six[3] and six[5] to remain, and the word total to be
    // unchanged, because purging removes history entries, not counted words.
    const bool purged = left == QSet<QUuid>{six[0].id, six[3].id, six[5].id} && totalWords(store) == w0;

    // Taken again so the recovery step measures only its own increase.
    const qint64 w1 = totalWords(store);
    // six[2] was dismissed and purged. The update brings it back with a text, and the total must
    // then rise by exactly that text's words.
    Dictation recovered = six[2];
    recovered.text = QString::fromUtf8("texte récupéré de quatre mots");
    recovered.status = QStringLiteral("ok");
    recovered.recovered = now.toUTC();
    store.update(recovered);
    const bool back = std::any_of(store.items().cbegin(), store.items().cend(),
                          [&recovered](const Dictation &d) { return d.id == recovered.id; })
        && totalWords(store) == w1 + countWords(recovered.text);

    return {purged && back,
        {QString::fromUtf8("Purge : ratée de 1 h gardée, réussie de 3 j effacée, ratée de 8 j effacée, "
                           "récupérée il y a 1 h gardée, carnet gardé, chiffres inchangés → ")
                + verdict(purged),
            QString::fromUtf8("Récupération finie après la purge : la dictée revient avec son texte → ")
                + verdict(back)}};
}

} // namespace

// Returns root/name as an empty folder; a regular file standing at the name is removed as well.
// The result of mkpath is not checked, so the path is returned even if the folder could not be
// created.
QString StatsTest::fresh(const QString &root, const QString &name)
{
    QString path = root + u'/' + name;
    const QFileInfo info(path);
    // A link standing at the name is removed itself: following it would empty whatever
    // folder it points at, the user's own data folder included.
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(path);
    else if (info.isDir())
        QDir(path).removeRecursively(); // removes links inside without following them
    QDir().mkpath(path);
    return path;
}

// The guard is declared first, so it restores the folder after every case has returned. The three
// cases always all run, in this order, each in its own subfolder. The lines come back in order:
// the damaged entry, the non-JSON history, then the two purge lines.
std::pair<bool, QStringList> StatsTest::edgeCases(const QString &root, const QDateTime &now)
{
    const SupportDirGuard guard;
    const auto [damagedOk, damagedLine] = damagedEntry(root, now);
    const auto [notJsonOk, notJsonLine] = notJson(root);
    const auto [purgeOk, purgeLines] = purgeAndRecovery(root, now);
    return {damagedOk && notJsonOk && purgeOk, QStringList{damagedLine, notJsonLine} + purgeLines};
}

} // namespace checks
