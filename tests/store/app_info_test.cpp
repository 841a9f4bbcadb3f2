// Version, diagnostics, web pages and the problem report.
#include "store/app_info.h"

#include "platform/system_facts.h"
#include "platform/url_opener.h"

#include "fakes/fake_system_facts.h"
#include "fakes/fake_url_opener.h"

#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUrlQuery>

#include <QSysInfo>

#include <gtest/gtest.h>

namespace {

// The value of one query item with all percent-encoding undone, so tests compare plain text.
QString decoded(const QUrl &url, const char *item)
{
    return QUrlQuery(url).queryItemValue(QString::fromLatin1(item), QUrl::FullyDecoded);
}

TEST(AppInfo, VersionAndBuildComeFromTheBuild)
{
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)*$")).match(AppInfo::version()).hasMatch())
        << AppInfo::version().toStdString();
    EXPECT_FALSE(AppInfo::build().isEmpty());
    EXPECT_NE(AppInfo::build(), QStringLiteral("0"));
}

TEST(AppInfo, MissingVersionOrBuildFallsBack)
{
    // A null or empty version falls back to "dev", and an empty build falls back to "0".
    EXPECT_EQ(AppInfo::versionOr(""), QStringLiteral("dev"));
    EXPECT_EQ(AppInfo::versionOr(nullptr), QStringLiteral("dev"));
    EXPECT_EQ(AppInfo::buildOr(""), QStringLiteral("0"));
    EXPECT_EQ(AppInfo::versionOr("2.3.1"), QStringLiteral("2.3.1"));
    EXPECT_EQ(
        AppInfo::diagnosticsFor(AppInfo::versionOr(""), AppInfo::buildOr(""), {}, {}).section(u'\n', 0, 0),
        QStringLiteral("Parlio dev (build 0)"));
}

TEST(AppInfo, DiagnosticsAreThreeLinesWithoutATrailingBreak)
{
    // The fake supplies the system name and the model. Both accessors must return its strings
    // unchanged.
    platform::SystemFacts::install(std::make_unique<fakes::FakeSystemFacts>(
        QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("ThinkPad X1 Carbon")));
    EXPECT_EQ(AppInfo::macOSVersion(), QStringLiteral("Debian GNU/Linux 12 (bookworm)"));
    EXPECT_EQ(AppInfo::macModel(), QStringLiteral("ThinkPad X1 Carbon"));
    // Three lines joined by newlines: name with version and build, the system, then "Ordinateur :
    // " and the model, with no final break.
    EXPECT_EQ(AppInfo::diagnostics(),
        QStringLiteral("Parlio ") + AppInfo::version() + QStringLiteral(" (build ") + AppInfo::build()
            + QStringLiteral(")\nDebian GNU/Linux 12 (bookworm)\n"
                             "Ordinateur : ThinkPad X1 Carbon"));
}

// Without a model from the firmware (virtual machines, many boards) the line still says what
// is known, never an empty "Ordinateur : ".
TEST(AppInfo, AComputerWithoutAModelIsDescribedByWhatIsKnown)
{
    EXPECT_EQ(AppInfo::machineFor(QStringLiteral("ThinkPad X1 Carbon"), QStringLiteral("x86_64"),
                  QStringLiteral("6.1.0-18-amd64")),
        QStringLiteral("ThinkPad X1 Carbon"));
    // A model that is only blank counts as missing. The placeholder is then followed by the
    // architecture and the kernel, joined by " · ". With all three empty, only the placeholder
    // remains.
    EXPECT_EQ(
        AppInfo::machineFor(QStringLiteral(" "), QStringLiteral("x86_64"), QStringLiteral("6.1.0-18-amd64")),
        QStringLiteral("modèle inconnu · x86_64 · noyau 6.1.0-18-amd64"));
    EXPECT_EQ(AppInfo::machineFor({}, {}, {}), QStringLiteral("modèle inconnu"));

    platform::SystemFacts::install(std::make_unique<fakes::FakeSystemFacts>(
        QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QString()));
    // section from index 2 takes the third line. With no model from the fake, the real CPU
    // architecture must appear there.
    const QString computer = AppInfo::diagnostics().section(u'\n', 2);
    EXPECT_TRUE(computer.startsWith(QStringLiteral("Ordinateur : modèle inconnu · ")))
        << computer.toStdString();
    EXPECT_TRUE(computer.contains(QSysInfo::currentCpuArchitecture())) << computer.toStdString();
}

TEST(AppInfo, WebPagesHaveTheirPaths)
{
    EXPECT_EQ(AppInfo::site().scheme(), QStringLiteral("https"));
    EXPECT_EQ(AppInfo::site().path(), QStringLiteral("/"));
    // The legal pages share the site's host, and each path ends with a slash.
    const std::pair<const QUrl &, const char *> pages[] = {
        {AppInfo::legal(), "/mentions-legales/"},
        {AppInfo::privacy(), "/confidentialite/"},
        {AppInfo::license(), "/licence/"},
    };
    for (const auto &[url, path] : pages) {
        EXPECT_EQ(url.host(), AppInfo::site().host());
        EXPECT_EQ(url.path(), QString::fromLatin1(path));
    }
    EXPECT_EQ(AppInfo::discord().path(), QStringLiteral("/discord"));
    EXPECT_EQ(AppInfo::discord().scheme(), QStringLiteral("https"));
}

TEST(AppInfo, ProblemReportCarriesVersionAndDiagnostics)
{
    platform::SystemFacts::install(std::make_unique<fakes::FakeSystemFacts>(
        QStringLiteral("Fedora Linux 40"), QStringLiteral("Standard PC (i440FX + PIIX, 1996)")));
    const QUrl url = AppInfo::problemReport();
    // A mailto URL whose path is the support address and whose query has exactly two items,
    // subject first.
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), AppInfo::supportAddress());
    EXPECT_EQ(QUrlQuery(url).queryItems().size(), 2);
    EXPECT_EQ(QUrlQuery(url).queryItems().at(0).first, QStringLiteral("subject"));
    EXPECT_EQ(decoded(url, "subject"), QStringLiteral("Problème avec Parlio ") + AppInfo::version());
    EXPECT_EQ(decoded(url, "body"),
        QStringLiteral("Décris ce qui s'est passé :\n\n\n---\n") + AppInfo::diagnostics());
}

TEST(AppInfo, ProblemReportSurvivesDelimitersAndLineBreaks)
{
    // Both strings carry query delimiters, "%", "+" and newlines, which the URL must escape.
    const QString version = QStringLiteral("1.2&beta=3?x#y");
    const QString diagnostics = QStringLiteral("Parlio a&b (build 1+1)\nOS ?=% 100%\nOrdinateur : A+B #2");
    const QUrl url = AppInfo::problemReportFor(version, diagnostics);
    const QByteArray wire = url.toEncoded();

    // One "?" opens the query and one "&" separates its two items; nothing else is raw.
    EXPECT_EQ(wire.count('?'), 1) << wire.toStdString();
    EXPECT_EQ(wire.count('&'), 1) << wire.toStdString();
    // A raw "+" could be read back as a space, and a raw "#" would start a fragment.
    for (const char raw : {'\n', '\r', '+', '#', ' '})
        EXPECT_FALSE(wire.contains(raw)) << "raw " << int(raw) << " in " << wire.toStdString();

    // Parsing the wire form back must give both strings exactly.
    const QUrl back = QUrl::fromEncoded(wire);
    EXPECT_EQ(decoded(back, "subject"), QStringLiteral("Problème avec Parlio ") + version);
    EXPECT_EQ(decoded(back, "body"), QStringLiteral("Décris ce qui s'est passé :\n\n\n---\n") + diagnostics);
}

TEST(AppInfo, ReportProblemOpensTheReport)
{
    platform::SystemFacts::install(
        std::make_unique<fakes::FakeSystemFacts>(QStringLiteral("Linux"), QString()));
    auto opener = std::make_unique<fakes::FakeUrlOpener>();
    // The reference to the fake's list is taken before ownership moves into install. The test can
    // still read it because the fake lives on as the installed opener.
    auto &opened = opener->opened;
    platform::UrlOpener::install(std::move(opener));
    AppInfo::reportProblem();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.front(), AppInfo::problemReport());
}

// The real readers, pointed at a made-up root folder.
struct FactsCase {
    // name becomes the test's suffix; files are paths under the fake root with their bytes; system
    // and model are the expected results.
    const char *name;
    QList<std::pair<const char *, QByteArray>> files;
    const char *system;
    QString model;
};

class LinuxFacts : public ::testing::TestWithParam<FactsCase> { };

TEST_P(LinuxFacts, ReadsTheDistributionAndTheFirmware)
{
    const QString root = test_support::tempHome() + QStringLiteral("/root");
    for (const auto &[path, bytes] : GetParam().files) {
        const QString full = root + QString::fromLatin1(path);
        // section up to the last slash gives the parent folder, which mkpath creates before the
        // file is written.
        QDir().mkpath(full.section(u'/', 0, -2));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The reader takes the made-up root in place of the real one, so every path below is read
    // relative to it.
    const platform::LinuxSystemFacts facts(root);
    EXPECT_EQ(facts.systemName(), QString::fromUtf8(GetParam().system));
    EXPECT_EQ(facts.machineModel(), GetParam().model);
}

const char *const osRelease = "/etc/os-release";
const char *const libOsRelease = "/usr/lib/os-release";
const char *const product = "/sys/class/dmi/id/product_name";

INSTANTIATE_TEST_SUITE_P(Cases, LinuxFacts,
    ::testing::Values(FactsCase{"nothingReadable", {}, "Linux", QString()},
        FactsCase{"debian",
            {{osRelease,
                 "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n"},
                {product, "Latitude 7420\n"}},
            "Debian GNU/Linux 12 (bookworm)", QStringLiteral("Latitude 7420")},
        FactsCase{"quotesAndEscapes",
            {{osRelease, "PRETTY_NAME='Arch \\\"rolling\\\" Linux'\n"},
                {product, QByteArrayLiteral("Modèle été\0junk")}},
            "Arch \"rolling\" Linux", QStringLiteral("Modèle été")},
        FactsCase{"unquoted", {{osRelease, "PRETTY_NAME=Gentoo\n"}}, "Gentoo", QString()},
        FactsCase{"onlyUsrLib", {{libOsRelease, "PRETTY_NAME=\"Fedora Linux 40\"\n"}}, "Fedora Linux 40",
            QString()},
        FactsCase{"etcWithoutPrettyName",
            {{osRelease, "NAME=Foo\n"}, {libOsRelease, "PRETTY_NAME=\"Other\"\n"}}, "Linux", QString()},
        FactsCase{"emptyModel", {{product, "\n"}}, "Linux", QString()}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
