/*
 * Supplies the fixed web addresses as function-local statics built on first use, and assembles
 * diagnostics and a mailto problem report from build values and system facts. Each *For or *Or
 * function takes its inputs as parameters, and its no-argument counterpart feeds it the live
 * values. Reporting a problem runs diagnostics, then problemReportFor, then opens the result.
 */
#include "store/app_info.h"

#include "platform/system_facts.h"
#include "platform/url_opener.h"

#include <QStringList>
#include <QSysInfo>
#include <QUrlQuery>

namespace {

QUrl page(const char *address)
{
    // Latin-1 is enough because every address passed in is ASCII.
    return QUrl(QString::fromLatin1(address));
}

// Every character outside the unreserved set is percent-encoded, so "&", "=", "?", "+",
// "#" and line breaks reach the mail program as written.
QString encoded(const QString &value)
{
    // Percent-encoding yields only ASCII bytes, so the Latin-1 conversion keeps them exactly.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

const QUrl &AppInfo::site()
{
    // Built on the first call and then shared; C++ initialises function-local statics once, even
    // when threads race.
    static const QUrl url = page("https://parlio.fr/");
    return url;
}

const QUrl &AppInfo::legal()
{
    // An absolute path in resolved replaces the site's path, so the page sits at the site's root.
    static const QUrl url = site().resolved(page("/mentions-legales/"));
    return url;
}

const QUrl &AppInfo::privacy()
{
    static const QUrl url = site().resolved(page("/confidentialite/"));
    return url;
}

const QUrl &AppInfo::license()
{
    static const QUrl url = site().resolved(page("/licence/"));
    return url;
}

const QUrl &AppInfo::discord()
{
    static const QUrl url = page("https://lunafab.fr/discord");
    return url;
}

QString AppInfo::supportAddress()
{
    return QStringLiteral("support@parlio.fr");
}

QString AppInfo::versionOr(const char *compiled)
{
    // A null pointer and an empty string both give "dev"; app_info_build.cpp defines a missing
    // macro as "", which lands here.
    return compiled && *compiled ? QString::fromUtf8(compiled) : QStringLiteral("dev");
}

QString AppInfo::buildOr(const char *compiled)
{
    return compiled && *compiled ? QString::fromUtf8(compiled) : QStringLiteral("0");
}

QString AppInfo::macOSVersion()
{
    return platform::SystemFacts::shared().systemName();
}

QString AppInfo::macModel()
{
    return platform::SystemFacts::shared().machineModel();
}

QString AppInfo::diagnostics()
{
    return diagnosticsFor(version(), build(), macOSVersion(),
        machineFor(macModel(), QSysInfo::currentCpuArchitecture(), QSysInfo::kernelVersion()));
}

QString AppInfo::machineFor(const QString &model, const QString &architecture, const QString &kernel)
{
    // A model made only of whitespace counts as missing, yet a real model is returned untrimmed.
    if (!model.trimmed().isEmpty())
        return model;
    // With an empty model, architecture arm64 and no kernel, the result is "modèle inconnu ·
    // arm64".
    QStringList known{QStringLiteral("modèle inconnu")};
    if (!architecture.isEmpty())
        known.append(architecture);
    if (!kernel.isEmpty())
        known.append(QStringLiteral("noyau ") + kernel);
    return known.join(QStringLiteral(" · "));
}

QString AppInfo::diagnosticsFor(
    const QString &version, const QString &build, const QString &system, const QString &model)
{
    // There are three lines: the name, version and build; then the system; then the computer.
    return QStringLiteral("Parlio ") + version + QStringLiteral(" (build ") + build + QStringLiteral(")\n")
        + system + QStringLiteral("\nOrdinateur : ") + model;
}

QUrl AppInfo::problemReport()
{
    return problemReportFor(version(), diagnostics());
}

QUrl AppInfo::problemReportFor(const QString &version, const QString &diagnostics)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encoded(QStringLiteral("Problème avec Parlio ") + version));
    query.addQueryItem(QStringLiteral("body"),
        encoded(QStringLiteral("Décris ce qui s'est passé :\n\n\n---\n") + diagnostics));
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // For a mailto URL, the path holds the recipient address.
    url.setPath(supportAddress());
    url.setQuery(query);
    return url;
}

void AppInfo::reportProblem()
{
    const QUrl url = problemReport();
    // An invalid URL opens nothing and reports no error.
    if (url.isValid())
        platform::UrlOpener::shared().open(url);
}
