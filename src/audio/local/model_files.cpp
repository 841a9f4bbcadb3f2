/*
 * Maps a model variant to its places on disk and its address on the hub. Every path and address is
 * built from the name that modelName accepts, so unknown text never reaches a file name or a URL.
 * The models folder, the marker and the variant folder all derive from the support folder and turn
 * empty with it. installedFolder reads the marker, checks both folders through OwnFolder and
 * requires a non-empty model file; installedFile and diskSize build on it. writeMarker stores the
 * folder as the user knows it, which installedFolder resolves again at a later run.
 */
#include "audio/local/model_files.h"

#include "platform/folders.h"
#include "platform/own_folder.h"
#include "platform/private_file.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace audio::local::model_files {

// An empty environment value counts as unset, so the default variant is used.
QString variant()
{
    const QString set = qEnvironmentVariable("PL_WHISPER_VARIANT");
    return set.isEmpty() ? QString::fromLatin1(defaultVariant) : set;
}

// The default variant maps to one fixed name. Any other text must match the anchored pattern
// whole: "small.en-q8_0" is returned as it is, while "small/x" or "base.bin" give none.
std::optional<QString> modelName(const QString &variant)
{
    if (variant == QLatin1String(defaultVariant))
        return QStringLiteral("large-v3-turbo-q5_0");
    // Only the hub's own names: the name goes into a file name and an address.
    static const QRegularExpression known(QStringLiteral(
        "^(tiny|base|small|medium|large-v1|large-v2|large-v3|large-v3-turbo)(\\.en)?(-q5_0|-q5_1|-q8_0)?$"));
    if (known.match(variant).hasMatch())
        return variant;
    return std::nullopt;
}

// The emptiness check keeps an empty support folder from turning into the root path "/models".
QString modelsDir()
{
    const QString support = platform::folders::supportDir();
    return support.isEmpty() ? QString() : support + QStringLiteral("/models");
}

QString markerPath(const QString &variant)
{
    const QString models = modelsDir();
    return models.isEmpty() ? QString() : models + u'/' + variant + QStringLiteral(".ok");
}

QString variantDir(const QString &variant)
{
    const QString models = modelsDir();
    return models.isEmpty() ? QString() : models + u'/' + variant;
}

// The first matching prefix wins. The prefixes do not overlap, so "large-v3-turbo-q5_0" gets 4096
// MiB and "small.en" gets 768 MiB.
qint64 largestFileBytes(const QString &name)
{
    constexpr qint64 mebibyte = 1024 * 1024;
    // f16 files: tiny 75 MB, base 142 MB, small 466 MB, medium 1.5 GB, large 3.1 GB.
    const struct {
        const char *prefix;
        qint64 bytes;
    } classes[] = {{"tiny", 128 * mebibyte}, {"base", 256 * mebibyte}, {"small", 768 * mebibyte},
        {"medium", 2048 * mebibyte}, {"large", 4096 * mebibyte}};
    for (const auto &one : classes) {
        if (name.startsWith(QLatin1String(one.prefix)))
            return one.bytes;
    }
    // A name outside every class gets the largest limit.
    return 4096 * mebibyte;
}

QString modelFileName(const QString &name)
{
    return QStringLiteral("ggml-") + name + QStringLiteral(".bin");
}

// Checks run in order: a known name, then a models folder of the user's own, then a readable
// marker, then a reachable folder of the user's own, then a non-empty file.
std::optional<QString> installedFolder(const QString &variant)
{
    const std::optional<QString> name = modelName(variant);
    // Nothing is read through a models folder that is a link or not the user's.
    if (!name || !platform::OwnFolder::open(modelsDir()))
        return std::nullopt;
    QFile marker(markerPath(variant));
    if (!marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Kept as the user knows it; read through the data folder held this run.
    const QString folder = platform::folders::reachedPath(QString::fromUtf8(marker.readAll()).trimmed());
    if (folder.isEmpty() || !platform::OwnFolder::open(folder))
        return std::nullopt;
    const QFileInfo model(folder + u'/' + modelFileName(*name));
    // An empty model file counts as absent, just like a missing one.
    if (!model.isFile() || model.size() == 0)
        return std::nullopt;
    return folder;
}

// Unlike installedFolder, no marker is read and no folder ownership is checked here.
std::optional<QString> placedFile(const QString &variant)
{
    const std::optional<QString> name = modelName(variant);
    if (!name)
        return std::nullopt;
    const QFileInfo model(variantDir(variant) + u'/' + modelFileName(*name));
    if (!model.isFile() || model.size() == 0)
        return std::nullopt;
    return model.filePath();
}

// The '/' after the home path keeps "/home/ann2" from matching the home "/home/ann". For example,
// "/home/ann/.local/share/x" is shown as "~/.local/share/x".
QString shownPath(const QString &path)
{
    const QString known = platform::folders::knownPath(path);
    const QString home = QDir::homePath();
    if (known.startsWith(home + u'/'))
        return u'~' + known.mid(home.size());
    return known;
}

std::optional<QString> installedFile(const QString &variant)
{
    const std::optional<QString> folder = installedFolder(variant);
    if (!folder)
        return std::nullopt;
    // Dereferencing modelName is sound here, since installedFolder returns none for an unknown
    // name.
    return *folder + u'/' + modelFileName(*modelName(variant));
}

// The walk goes into subfolders and counts hidden files, but it skips symbolic links, so files
// reached through a link are not counted.
qint64 diskSize(const QString &variant)
{
    const std::optional<QString> folder = installedFolder(variant);
    if (!folder)
        return 0;
    qint64 total = 0;
    QDirIterator items(*folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (items.hasNext()) {
        items.next();
        total += items.fileInfo().size();
    }
    return total;
}

bool writeMarker(const QString &variant, const QString &folder)
{
    // The models folder is created private first, because the marker lives in it.
    if (!platform::folders::ensurePrivateDir(modelsDir()))
        return false;
    // Read again at the next run, when this run's names of its folders mean nothing.
    return platform::writePrivateFile(markerPath(variant), platform::folders::knownPath(folder).toUtf8());
}

QUrl hubAddress()
{
    // The setting comes first, then the environment, then the public hub, each trimmed and used
    // only when not empty.
    QString address = Prefs::d().text(QStringLiteral("modelHub")).value_or(QString()).trimmed();
    if (address.isEmpty())
        address = qEnvironmentVariable("PARLIO_MODEL_HUB").trimmed();
    if (address.isEmpty())
        address = QStringLiteral("https://huggingface.co");
    return QUrl(address);
}

// Trailing slashes are chopped so that the join has exactly one. A hub whose path is "/mirror/"
// gives "/mirror/ggerganov/whisper.cpp/resolve/main/ggml-base.bin" for "base".
QUrl downloadAddress(const QUrl &hub, const QString &name)
{
    QUrl url = hub;
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path + QStringLiteral("/ggerganov/whisper.cpp/resolve/main/") + modelFileName(name));
    // Any query or fragment on the hub address is dropped, so it does not carry over to the file
    // address.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace audio::local::model_files
