#include "meeting/launch_tidy.h"

#include "meeting/meeting_log.h"
#include "meeting/meeting_scratch.h"
#include "platform/folders.h"
#include "platform/own_folder.h"
#include "platform/private_file.h"
#include "store/file_writer.h"
#include "store/store.h"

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

void tightenFolder(const QString &path, bool deep)
{
    if (const std::optional<platform::OwnFolder> folder = platform::OwnFolder::open(path))
        folder->tighten(deep);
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
            tightenFolder(support, true);
        if (configUsable)
            tightenFolder(config, false);
        if (!state.isEmpty())
            tightenFolder(state, false);
        if (!scratch.isEmpty())
            tightenFolder(scratch, false);
    });
}

} // namespace launch_tidy
