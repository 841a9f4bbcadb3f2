#include "platform/folders.h"

#include "platform/folder_taken_up.h"
#include "platform/held_folder.h"
#include "platform/held_roots.h"
#include "platform/own_folder.h"
#include "platform/platform_log.h"
#include "platform/reset_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <memory>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::folders {

namespace {

QString under(QStandardPaths::StandardLocation location, const QString &name)
{
    return QStandardPaths::writableLocation(location) + u'/' + name;
}

// What each folder's claims found this run, by the folder's path as the user knows it. Claims
// come from the main thread and from the writer threads of the stores.
struct FolderClaims {
    std::mutex mutex;
    QHash<QString, Refusal> found;
    // The folder the user's own link at a folder's name led to when it was judged.
    QHash<QString, QString> linkedTo;
};

FolderClaims &folderClaims()
{
    static FolderClaims claims;
    return claims;
}

// A test's folders are forgotten after it.
void noteFolderClaims()
{
    FolderClaims *claims = &folderClaims();
    resets::record(claims, [claims] {
        const std::lock_guard lock(claims->mutex);
        claims->found.clear();
        claims->linkedTo.clear();
    });
}

// A folder as its refusal is told: a link's folder is named with the link, the name the user
// knows, and the folder the reason is about.
QString toldAs(const QString &key, const QString &linkTo)
{
    return linkTo.isEmpty() ? key : key + QStringLiteral(" → ") + linkTo;
}

bool isDeniedError(int error)
{
    return error == EACCES || error == EPERM;
}

// Why the folder at `native` could not be opened (`openError`): what stands there, looked at
// without following a link. A folder of this user's that the system would not open for them
// (its mode, or a folder above it that cannot be looked at) is closed to them.
Refusal refusalFromLstat(const QByteArray &native, int openError)
{
    struct stat info { };
    if (::lstat(native.constData(), &info) != 0)
        return isDeniedError(errno) ? Refusal::Closed : Refusal::Unmade;
    if (S_ISLNK(info.st_mode))
        return Refusal::Link;
    if (!S_ISDIR(info.st_mode))
        return Refusal::NotAFolder;
    if (info.st_uid != ::getuid())
        return Refusal::OtherOwner;
    return isDeniedError(openError) ? Refusal::Closed : Refusal::Unmade;
}

// What a look at a folder found, and the folder opened when it is usable.
struct Judged {
    Refusal refusal = Refusal::Unmade;
    int fd = -1; // open on the folder judged when refusal is None; the caller's to close
};

// Looks at the folder through a descriptor opened without following a link, so the mode is
// narrowed on the very folder that was checked, and that folder is the one kept open.
// `linksFolder`: the folder a link of the user's own leads to, which may be a folder the
// user shares on purpose: one others may write in is refused rather than taken from them,
// and when it is missing, the folders above it are not made (they are the other disk's,
// which may just not be mounted yet).
Judged examineFolder(const QString &path, bool linksFolder)
{
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        const QString parent = QFileInfo(path).absolutePath();
        if (!linksFolder && !QDir().mkpath(parent))
            return {Refusal::Unmade};
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return {Refusal::Unmade};
        fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0)
        return {refusalFromLstat(native, errno)};
    struct stat info { };
    Refusal refusal = Refusal::None;
    if (::fstat(fd, &info) != 0)
        refusal = Refusal::Unmade;
    else if (info.st_uid != ::getuid())
        refusal = Refusal::OtherOwner;
    else if (linksFolder && (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        refusal = Refusal::OpenToOthers;
    else if ((info.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        refusal = Refusal::Unmade;
    if (refusal != Refusal::None) {
        ::close(fd);
        return {refusal};
    }
    return {Refusal::None, fd};
}

QString configPath()
{
    return under(QStandardPaths::GenericConfigLocation, QStringLiteral("Parlio"));
}

// The data, settings and state folders: the ones whose place the user chooses, through the
// XDG folders or a link of their own at their names.
bool isUsersOwnPlace(const QString &key)
{
    return key == QDir::cleanPath(supportPath()) || key == QDir::cleanPath(configPath())
        || key == QDir::cleanPath(statePath());
}

bool isLink(const QString &path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}

// One step through the link at `link`: the folder it names, or why it is not followed.
struct LinkStep {
    Refusal refusal = Refusal::None;
    QString target;
};

LinkStep stepThroughLink(const QString &link)
{
    const QByteArray native = QFile::encodeName(link);
    struct stat info { };
    // Gone or replaced since it was seen: looked at again at the next use.
    if (::lstat(native.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {Refusal::Unmade, {}};
    // A link somebody else put there is not the user's choice.
    if (info.st_uid != ::getuid())
        return {Refusal::Link, {}};
    QByteArray text(PATH_MAX, '\0');
    const ssize_t size = ::readlink(native.constData(), text.data(), size_t(text.size()));
    if (size <= 0 || size >= text.size())
        return {Refusal::Link, {}};
    text.truncate(size);
    QString named = QFile::decodeName(text);
    if (!named.startsWith(u'/'))
        named = QFileInfo(link).path() + u'/' + named;
    while (named.size() > 1 && named.endsWith(u'/'))
        named.chop(1);
    const qsizetype slash = named.lastIndexOf(u'/');
    const QString name = named.mid(slash + 1);
    if (name.isEmpty() || name == QStringLiteral(".") || name == QStringLiteral(".."))
        return {Refusal::Link, {}};
    // The folders above the one named are not Parlio's: taken as the system finds them. The
    // one named is looked at without following a link: a chain of links is not followed.
    const QString above = QFileInfo(slash == 0 ? QStringLiteral("/") : named.left(slash)).canonicalFilePath();
    if (above.isEmpty())
        return {Refusal::Unmade, {}};
    return {Refusal::None, (above == QStringLiteral("/") ? QString() : above) + u'/' + name};
}

Refusal judgeFolder(const QString &path, bool heedEarlierRefusal);

TakenUp::Root rootAt(const QString &place)
{
    if (place == QDir::cleanPath(configPath()))
        return TakenUp::Root::Settings;
    if (place == QDir::cleanPath(statePath()))
        return TakenUp::Root::State;
    return TakenUp::Root::Data;
}

// A held data, settings or state folder was deleted while Parlio runs, and none is held in its
// stead yet: the folder at its name is judged as at the start (made when missing, the user's
// own link followed, refused when it must be), and held in the deleted one's stead when it is
// usable. Called at every lookup until one is held: a refusal found since the deletion is not
// remembered for the run, as one found at the start is, since the user may mend it (a file
// put there and removed, a link replaced by one to their own folder) while the changes wait in
// memory. Whoever keeps files of the folder is told when one is held, and, when none can be
// at once, that the files it held are on disk nowhere now.
void judgeDeletedRootAgain(const QString &place, bool justDeleted)
{
    if (judgeFolder(place, false) == Refusal::None)
        TakenUp::shared().tellTakenUp(rootAt(place));
    else if (justDeleted)
        TakenUp::shared().tellGone(rootAt(place));
}

// The data, settings or state folder at `place`, judged at its first claim and held from
// then on: the path that reaches it, or an empty text when it is refused.
QString claimedRoot(const QString &place)
{
    if (QString held = held_roots::heldFor(place); !held.isEmpty())
        return held;
    if (claimFolder(place) != Refusal::None)
        return {};
    return held_roots::heldFor(place);
}

// The path claims record `path` under: the one the user knows, whether `path` is reached
// through a held folder or named by its place.
QString claimKey(const QString &path)
{
    return QDir::cleanPath(held_roots::known(held_roots::reached(path)));
}

const QString ownScratchPrefix = QStringLiteral("parlio-secours-");

// The runtime folder of the session, when it is set; it belongs to the user alone.
QString runtimeDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.startsWith('/') || !QDir(QString::fromLocal8Bit(runtime)).exists())
        return {};
    return QString::fromLocal8Bit(runtime);
}

// The temporary folder every user shares, /tmp; tests put one of their own in its place.
struct SystemTemp {
    std::mutex mutex;
    QString path = QStringLiteral("/tmp");
    QSet<QString> told; // the temporary folders whose refusal the log told
};

SystemTemp &systemTemp()
{
    static SystemTemp temp;
    return temp;
}

QString sharedFaultWords(OwnFolder::SharedFault fault)
{
    switch (fault) {
    case OwnFolder::SharedFault::None:
        return {};
    case OwnFolder::SharedFault::Missing:
        return QStringLiteral("introuvable");
    case OwnFolder::SharedFault::Link:
        return QStringLiteral("lien");
    case OwnFolder::SharedFault::NotAFolder:
        return QStringLiteral("pas un dossier");
    case OwnFolder::SharedFault::OtherOwner:
        return QStringLiteral("à un autre utilisateur");
    case OwnFolder::SharedFault::OpenToOthers:
        return QStringLiteral("ouvert en écriture aux autres sans sticky bit");
    }
    return {};
}

// Says once per folder why a temporary folder is not used.
void tellTempRefused(const QString &refused, OwnFolder::SharedFault fault, const QString &instead)
{
    SystemTemp &temp = systemTemp();
    {
        const std::lock_guard lock(temp.mutex);
        if (temp.told.contains(refused))
            return;
        temp.told.insert(refused);
    }
    resets::record(&temp.told, [] {
        SystemTemp &undone = systemTemp();
        const std::lock_guard lock(undone.mutex);
        undone.told.clear();
    });
    if (instead.isEmpty())
        qCWarning(platformLog).noquote()
            << QStringLiteral("Parlio : aucun dossier de travail ne sera fait dans ce dossier (%1) : %2")
                   .arg(sharedFaultWords(fault), refused);
    else
        qCWarning(platformLog).noquote()
            << QStringLiteral("Parlio : $TMPDIR refusé (%1), dossiers de travail dans %2 : %3")
                   .arg(sharedFaultWords(fault), instead, refused);
}

// The folder of passing files the system gives everybody: $TMPDIR when it names one, else
// /tmp. Shared with the other users unless the session gave each its own, so it is judged as
// /tmp is: Parlio's folders go in it only when nobody else can move them (the sticky bit, or
// no other writer); otherwise /tmp serves.
QString tempRoot()
{
    QString system;
    {
        SystemTemp &temp = systemTemp();
        const std::lock_guard lock(temp.mutex);
        system = temp.path;
    }
    const QByteArray named = qgetenv("TMPDIR");
    if (named.startsWith('/') && QDir(QString::fromLocal8Bit(named)).exists()) {
        // Judged where it leads: a link to a good folder is as good, and the path kept is the
        // folder judged.
        const QString folder = QFileInfo(QString::fromLocal8Bit(named)).canonicalFilePath();
        const OwnFolder::SharedFault fault = OwnFolder::sharedFault(folder);
        if (fault == OwnFolder::SharedFault::None)
            return folder;
        if (folder != system) {
            tellTempRefused(folder, fault, system);
            return system;
        }
    }
    return system;
}

// Where the run makes a folder of its own when the shared scratch folder is refused: beside
// that folder.
QString ownScratchParent()
{
    const QString runtime = runtimeDir();
    return runtime.isEmpty() ? tempRoot() : runtime;
}

// The folder this run made for itself when the shared scratch folder was refused.
struct OwnScratch {
    std::mutex mutex;
    std::unique_ptr<HeldFolder> held;
};

OwnScratch &ownScratch()
{
    static OwnScratch scratch;
    return scratch;
}

// A test's run-alone folder goes with it.
void noteOwnScratch()
{
    OwnScratch *scratch = &ownScratch();
    resets::record(scratch, [scratch] {
        const std::lock_guard lock(scratch->mutex);
        scratch->held.reset();
    });
}

} // namespace

QString configDir()
{
    const QString place = configPath();
    const QString held = claimedRoot(place);
    // A refused folder is still named: the settings store finds the refusal at its own claim
    // and keeps the settings in memory.
    return held.isEmpty() ? place : held;
}

QString supportPath()
{
    return under(QStandardPaths::GenericDataLocation, QStringLiteral("Parlio"));
}

QString supportDir()
{
    return claimedRoot(supportPath());
}

QString statePath()
{
    // Qt 6.4 has no state location yet: follow the XDG rule by hand.
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    const QString base = state.startsWith('/') ? QString::fromLocal8Bit(state)
                                               : QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/Parlio");
}

QString stateDir()
{
    return claimedRoot(statePath());
}

QString knownPath(const QString &path)
{
    return held_roots::known(path);
}

QString reachedPath(const QString &path)
{
    return held_roots::reached(path);
}

QString privateTempDir()
{
    const QString runtime = runtimeDir();
    const QString parent = runtime.isEmpty() ? tempRoot() : runtime;
    // Nobody else may move Parlio's folder out of its parent and put another in its place.
    if (const OwnFolder::SharedFault fault = OwnFolder::sharedFault(parent);
        fault != OwnFolder::SharedFault::None) {
        tellTempRefused(parent, fault, {});
        return {};
    }
    const QString dir = runtime.isEmpty()
        ? QString(parent + QStringLiteral("/parlio-") + QString::number(::getuid()))
        : QString(parent + QStringLiteral("/parlio"));
    return ensurePrivateDir(dir) ? dir : QString();
}

QString scratchDir()
{
    if (QString shared = privateTempDir(); !shared.isEmpty())
        return shared;
    // A take must not be lost to a folder Parlio may not use: the run makes one of its own,
    // where nobody else can have put anything. Another user may take /tmp/parlio-<uid> first;
    // a fresh name made by this run cannot be taken so.
    OwnScratch &scratch = ownScratch();
    const std::lock_guard lock(scratch.mutex);
    if (!scratch.held) {
        const QString parent = ownScratchParent();
        scratch.held = HeldFolder::make(parent, ownScratchPrefix);
        if (!scratch.held) {
            qCWarning(platformLog).noquote()
                << QStringLiteral("Parlio : aucun dossier de travail possible dans ") + parent;
            return {};
        }
        noteOwnScratch();
        qCInfo(platformLog).noquote()
            << QStringLiteral("Parlio : dossier de travail de secours : ") + scratch.held->path();
    }
    return scratch.held->path();
}

void setSystemTempForTests(const QString &path)
{
    SystemTemp &temp = systemTemp();
    {
        const std::lock_guard lock(temp.mutex);
        temp.path = path;
    }
    resets::record(&temp.path, [] {
        SystemTemp &undone = systemTemp();
        const std::lock_guard lock(undone.mutex);
        undone.path = QStringLiteral("/tmp");
    });
}

int sweepAbandonedScratch()
{
    return sweepAbandonedFolders(ownScratchParent(), ownScratchPrefix);
}

Refusal claimFolder(const QString &path)
{
    return judgeFolder(path, true);
}

namespace {

// Says in the log why a folder is refused, and for how long: for the run, or until the next
// look (a folder that may be made or opened later, a deleted folder's place judged afresh).
void tellRefusal(Refusal refusal, const QString &folder, bool forTheRun)
{
    if (forTheRun)
        qCWarning(platformLog).noquote()
            << QStringLiteral("Parlio : dossier refusé (%1), rien n'y sera lu, écrit ni effacé : %2")
                   .arg(refusalWords(refusal), folder);
    else
        qCWarning(platformLog).noquote()
            << QStringLiteral("Parlio : dossier refusé pour l'instant (%1), nouvel essai à la prochaine "
                              "écriture : %2")
                   .arg(refusalWords(refusal), folder);
}

// Judges `path` as claimFolder() says; `heedEarlierRefusal` false judges a deleted data,
// settings or state folder's place afresh, whatever an earlier look there found.
Refusal judgeFolder(const QString &path, bool heedEarlierRefusal)
{
    // A relative or empty path would land wherever the program happens to run.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return Refusal::Unmade;
    // A data, settings or state folder judged already is the one used for the rest of the
    // run, whatever stands at its name since.
    if (held_roots::isHeld(path))
        return Refusal::None;
    const QString key = claimKey(path);
    FolderClaims &claims = folderClaims();
    if (heedEarlierRefusal) {
        // A folder refused earlier for the run, or one inside it (reached through it), stays
        // refused.
        const std::lock_guard lock(claims.mutex);
        for (QString at = key; at.size() > 1; at = QFileInfo(at).path()) {
            const Refusal before = claims.found.value(at, Refusal::None);
            if (holdsForTheRun(before))
                return before;
        }
    }
    const bool usersOwnPlace = isUsersOwnPlace(key);
    QString linkTo; // the folder the user's own link at `key` leads to
    Judged judged;
    if (usersOwnPlace && isLink(key)) {
        const LinkStep step = stepThroughLink(key);
        linkTo = step.target;
        judged = step.refusal != Refusal::None ? Judged{step.refusal} : examineFolder(linkTo, true);
    } else {
        // Inside a held folder, through it. The data, settings or state folder itself is
        // judged at its name: at its first claim, or when the one held there was deleted.
        judged = examineFolder(usersOwnPlace ? key : held_roots::reached(key), false);
    }
    if (judged.fd >= 0) {
        // What was judged is what is used: the folder stays open for the rest of the run, or
        // until it is deleted.
        if (!usersOwnPlace)
            ::close(judged.fd);
        else if (held_roots::hold(key, linkTo.isEmpty() ? key : linkTo, judged.fd, judgeDeletedRootAgain)
                     .isEmpty())
            judged.refusal = Refusal::Unmade; // it could not take the deleted folder's place
    }
    const Refusal refusal = judged.refusal;
    bool firstTime = false;
    {
        const std::lock_guard lock(claims.mutex);
        firstTime = refusal != Refusal::None && claims.found.value(key, Refusal::None) != refusal;
        claims.found.insert(key, refusal);
        if (linkTo.isEmpty())
            claims.linkedTo.remove(key);
        else
            claims.linkedTo.insert(key, linkTo);
    }
    noteFolderClaims();
    if (firstTime)
        tellRefusal(refusal, toldAs(key, linkTo), heedEarlierRefusal && holdsForTheRun(refusal));
    return refusal;
}

} // namespace

bool ensurePrivateDir(const QString &path)
{
    return claimFolder(path) == Refusal::None;
}

Refusal refusalOf(const QString &path)
{
    if (held_roots::isHeld(path))
        return Refusal::None;
    const QString key = claimKey(path);
    FolderClaims &claims = folderClaims();
    const std::lock_guard lock(claims.mutex);
    return claims.found.value(key, Refusal::None);
}

QString refusedFolderName(const QString &path)
{
    const QString key = claimKey(path);
    FolderClaims &claims = folderClaims();
    const std::lock_guard lock(claims.mutex);
    return toldAs(key, claims.linkedTo.value(key));
}

QString refusalWords(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::Link:
        return QStringLiteral("lien");
    case Refusal::NotAFolder:
        return QStringLiteral("pas un dossier");
    case Refusal::OtherOwner:
        return QStringLiteral("à un autre utilisateur");
    case Refusal::OpenToOthers:
        return QStringLiteral("ouvert en écriture aux autres utilisateurs");
    case Refusal::Unmade:
        return QStringLiteral("impossible à créer");
    case Refusal::Closed:
        return QStringLiteral("fermé : droits insuffisants pour l'ouvrir");
    }
    return {};
}

QString refusalReason(Refusal refusal, const QString &which, const QString &name)
{
    switch (refusal) {
    case Refusal::None:
        return {};
    case Refusal::Link:
        return QStringLiteral("le dossier %1 est un lien").arg(which);
    case Refusal::OtherOwner:
        return QStringLiteral("le dossier %1 appartient à un autre utilisateur").arg(which);
    case Refusal::OpenToOthers:
        return QStringLiteral("le dossier %1 est ouvert en écriture aux autres utilisateurs").arg(which);
    case Refusal::NotAFolder:
        return QStringLiteral("« %1 » n'est pas un dossier").arg(name);
    case Refusal::Unmade:
        return QStringLiteral("le dossier %1 ne peut pas être créé").arg(which);
    case Refusal::Closed:
        return QStringLiteral("le dossier %1 est fermé (droits insuffisants pour l'ouvrir)").arg(which);
    }
    return {};
}

bool holdsForTheRun(Refusal refusal)
{
    return refusal != Refusal::None && refusal != Refusal::Unmade && refusal != Refusal::Closed;
}

} // namespace platform::folders
