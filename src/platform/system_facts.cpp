#include "platform/system_facts.h"

#include "platform/shared_slot.h"

#include <QFile>

#include <optional>

namespace platform {

namespace {

SharedSlot<SystemFacts> systemFactsSlot;

// One value of an os-release file: the shell-like quoting and escapes taken off.
QString unquote(QStringView value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == u'\\' && i + 1 < value.size())
            ++i;
        out += value[i];
    }
    return out;
}

std::optional<QString> prettyName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u"PRETTY_NAME="))
            return unquote(QStringView(line).sliced(12));
    }
    return std::nullopt;
}

} // namespace

SystemFacts &SystemFacts::shared()
{
    return systemFactsSlot.get([] { return std::make_unique<LinuxSystemFacts>(); });
}

void SystemFacts::install(std::unique_ptr<SystemFacts> facts)
{
    systemFactsSlot.install(std::move(facts));
}

LinuxSystemFacts::LinuxSystemFacts(QString root)
    : root_(std::move(root))
{
}

QString LinuxSystemFacts::systemName() const
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(root_ + QLatin1StringView(path));
        if (!file.exists())
            continue;
        // The first file present is the one that counts, named or not.
        const auto name = prettyName(file.fileName());
        return name && !name->isEmpty() ? *name : QStringLiteral("Linux");
    }
    return QStringLiteral("Linux");
}

QString LinuxSystemFacts::machineModel() const
{
    QFile file(root_ + QStringLiteral("/sys/class/dmi/id/product_name"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.read(4096);
    // The text ends at the first zero byte, if any; the kernel adds a line break.
    bytes.truncate(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0'));
    return QString::fromUtf8(bytes).trimmed();
}

} // namespace platform
