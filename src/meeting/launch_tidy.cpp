#include "meeting/launch_tidy.h"

#include "meeting/meeting_log.h"
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"
#include "platform/own_folder.h"
#include "platform/private_file.h"
#include "store/file_writer.h"
#include "store/prefs.h"
#include "store/store.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace launch_tidy {

namespace {

// The files of the support folder that are replaced whole through a temporary beside them.
const QStringList wholeSupportFiles{
    QStringLiteral("history.json"),
    QStringLiteral("stats.json"),
    QStringLiteral("meetings.json"),
    QStringLiteral("session.json"),
    QStringLiteral("stats-envoi.json"),
    QStringLiteral("stats-autres.json"),
};

// "<name>" and the temporaries of its interrupted writes; "<stem>-illisible-<seconds>.json"
// (with "-<n>" when one already had that name), a damaged file set aside.
QString wholeFileNames(const QStringList &names)
{
    QStringList escaped;
    QStringList stems;
    for (const QString &name : names) {
        escaped.append(QRegularExpression::escape(name));
        stems.append(QRegularExpression::escape(QFileInfo(name).completeBaseName()));
    }
    return QStringLiteral("(%1)(%2)?|(%3)-illisible-[0-9]+(-[0-9]+)?\\.json")
        .arg(escaped.join(u'|'), platform::temporarySuffixPattern(), stems.join(u'|'));
}

// What Parlio itself writes in the data folder: its files, and the folders it alone fills
// (recordings, meetings, models, the local backend's account).
QString ownSupportNames()
{
    return wholeFileNames(wholeSupportFiles) + QStringLiteral("|audio|reunions|models|backend-local");
}

// In the settings folder: the settings and the demonstration suite.
QString ownConfigNames()
{
    return wholeFileNames({QStringLiteral("settings.json"), Prefs::demoSuiteFileName()});
}

// In the state folder: the single-instance lock ("instance", or "instance-" and the machine's
// id) and the marker of a muted output.
QString ownStateNames()
{
    return QStringLiteral("instance(-[A-Za-z0-9]+)?|parlio-son-coupe");
}

// The folder itself and the entries Parlio writes there: the data, settings and state folders
// may be the user's own links to a folder that holds the user's other files too (a synced
// folder), which keep their modes.
void tightenOwnEntries(const QString &path, const QString &names)
{
    const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(path);
    if (!folder)
        return;
    const QRegularExpression ours(QRegularExpression::anchoredPattern(names));
    folder->tightenOnly([&ours](const QString &name) { return ours.match(name).hasMatch(); });
}

void tightenFolder(const QString &path)
{
    if (const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(path))
        folder->tighten(false);
}

} // namespace

void run()
{
    const QString scratch = platform::folders::privateTempDir();
    if (const int swept = meeting_scratch::sweepLeftovers(scratch); swept > 0)
        qCInfo(meetingLog).noquote() << QStringLiteral(
            "Parlio : %1 dossiers de réunion laissés par un arrêt brutal supprimés")
                                            .arg(swept);
    if (const int swept = platform::folders::sweepAbandonedScratch(); swept > 0)
        qCInfo(meetingLog).noquote() << QStringLiteral(
            "Parlio : %1 dossiers de travail de secours laissés par un arrêt brutal supprimés")
                                            .arg(swept);

    // Every write this run asked so far is finished: what is left beside a file is an
    // interrupted write's. The files outside the writer are written on this thread.
    store::FileWriter::shared().flush();
    const QString support = Store::supportDir();
    if (!support.isEmpty()) {
        for (const QString &name : wholeSupportFiles)
            platform::removeLeftoverTemporaries(support + u'/' + name);
    }
    const QString config = platform::folders::configDir();
    const bool configUsable
        = platform::OwnFolder::open(config).has_value() && platform::folders::ensurePrivateDir(config);
    if (configUsable)
        platform::removeLeftoverTemporaries(config + QStringLiteral("/settings.json"));

    const QString state = platform::folders::stateDir();
    store::FileWriter::shared().run(support, [support, config, configUsable, state, scratch] {
        if (!support.isEmpty())
            tightenOwnEntries(support, ownSupportNames());
        if (configUsable)
            tightenOwnEntries(config, ownConfigNames());
        if (!state.isEmpty())
            tightenOwnEntries(state, ownStateNames());
        // Parlio's alone: never a link, so nothing of the user's is in it.
        if (!scratch.isEmpty())
            tightenFolder(scratch);
    });
}

} // namespace launch_tidy
