#include "look/nimbo_art.h"

#include "platform/reset_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>

namespace look {

namespace {

struct Loaded {
    std::optional<QStringList> folders;
    std::optional<std::optional<QImage>> night;
    std::optional<std::optional<QImage>> day;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

const std::optional<QImage> &once(std::optional<std::optional<QImage>> &slot, const char16_t *name)
{
    if (!slot)
        slot = NimboArt::load(QString::fromUtf16(name));
    return *slot;
}

} // namespace

QStringList NimboArt::searchFolders()
{
    if (loaded().folders)
        return *loaded().folders;
    QStringList folders{QStringLiteral(":/qt/qml/Parlio/Look/resources/art")};
    if (QCoreApplication::instance()) {
        folders.append(
            QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/parlio/art")));
    }
    return folders;
}

std::optional<QImage> NimboArt::load(const QString &name)
{
    for (const QString &folder : searchFolders()) {
        // Only absolute folders or compiled-in resources: a relative one would be read
        // from wherever the program was started.
        if (!folder.startsWith(u':') && QDir::isRelativePath(folder))
            continue;
        QImageReader reader(folder + u'/' + name + QStringLiteral(".png"), "png");
        QImage image = reader.read();
        if (!image.isNull())
            return image;
    }
    return std::nullopt;
}

const std::optional<QImage> &NimboArt::night()
{
    return once(loaded().night, u"nimbo-nuit");
}

const std::optional<QImage> &NimboArt::day()
{
    return once(loaded().day, u"nimbo-jour");
}

void NimboArt::useFoldersForTesting(std::optional<QStringList> folders)
{
    loaded() = Loaded{std::move(folders), {}, {}};
    platform::resets::record(&loaded(), [] { loaded() = Loaded{}; });
}

} // namespace look
