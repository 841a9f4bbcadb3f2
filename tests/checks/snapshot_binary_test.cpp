// The real program run with --snapshot in a temporary home and without a sound server or a
// session bus: exactly the screens of the built groups at two pixels per point, nothing
// printed, exit code 0, identical pictures for two runs at one pinned moment whatever the
// system's language, and nothing of the user's settings or data touched.
#include "stats_check_test_support.h"
#include "support/scratch_places.h"
#include "support/temp_home.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>

namespace {

// Every screen of the built groups and its size in points; 0 × 0 where the view's own
// size decides (the pill, the result panel, the update pop-up).
const std::map<QString, QSize> &expectedScreens()
{
    static const std::map<QString, QSize> screens = [] {
        std::map<QString, QSize> list;
        const auto add = [&](const char *name, int w, int h) {
            list[QString::fromLatin1(name) + QStringLiteral(".png")] = {w, h};
        };
        for (const char *pill : {"0-repos", "1-ecoute", "2-ecrit", "3-fini", "4-erreur", "1b-ecoute-consigne",
                 "1c-ecoute-traduction", "1d-ecoute-chut", "3b-carnet", "3c-tres-demande",
                 "3d-tres-demande-traduction", "3e-fenetre-changee", "3f-traduction-impossible",
                 "4b-erreur-mac", "51-ecoute-es", "52-ecrit-es", "16-transform", "50-reponse-pl",
                 "31-maj-pop-up", "31b-maj-pop-up-sans-notes"})
            add(pill, 0, 0);
        for (const char *hub : {"5-accueil", "6-historique", "9-snippets", "14-carnet", "15-commande",
                 "10-style", "11-dictionnaire", "8-acces-perdu", "17-connexion", "17b-connexion-erreur",
                 "17c-code", "17d-verification"})
            add(hub, 1440, 810);
        // The meetings list and the first demonstration meeting's detail on its two tabs.
        for (const char *meetings : {"7-reunions", "8-reunion-detail", "8-reunion-report"})
            add(meetings, 1440, 810);
        add("6b-historique-long", 1060, 1000);
        add("14b-carnet-plusieurs", 1060, 700);
        add("30-maj-disponible", 1060, 1180);
        // Every page 860 points wide and at least 860 high (taller ones: tallerScreens()).
        for (const char *section : {"1-general", "2-account", "3-dictation", "4-shortcuts", "5-meetings",
                 "6-permissions", "7-updates", "8-about"})
            add((std::string("12-reglages-") + section).c_str(), 860, 860);
        for (const char *tuto :
            {"1-bonjour", "1b-micro-refuse", "1c-reglage-ouvert", "1d-acces-ok", "1e-sans-prenom", "2-garde",
                "2b-garde-ecrit", "2c-essai-ecoute", "2d-essai-bravo", "2e-essai-erreur", "3-mains-libres",
                "3b-mains-libres-ecrit", "3c-pastille-cachee", "4-consigne", "4b-consigne-reecrit"})
            add((std::string("20-tuto-") + tuto).c_str(), 1060, 760);
        for (const char *tuto : {"min-1-reglage-ouvert", "min-2-essai-erreur", "min-4-consigne"})
            add((std::string("20-tuto-") + tuto).c_str(), 900, 720);
        for (const char *step : {"1-home", "2-history", "3-notebook", "4-meetings", "5-command", "6-snippets",
                 "7-style", "8-dictionary", "9-reglages"})
            add((std::string("21-visite-") + step).c_str(), 1060, 760);
        add("21-visite-min-1-home", 900, 720);
        add("21-visite-min-9-reglages", 900, 720);
        for (const char *card : {"0-vide", "1-en-cours", "2-atteint", "3-grands-nombres"})
            add((std::string("22-carte-") + card).c_str(), 236, 760);
        for (const char *report :
            {"1-semaine", "2-jour", "3-jour-hier", "4-mois", "5-mois-dernier", "6-annee", "7-annee-derniere"})
            add((std::string("23-rapport-") + report).c_str(), 1060, 1060);
        add("23-rapport-8-vide-avant", 1060, 760);
        add("23-rapport-9-vide", 1060, 760);
        for (const char *report : {"min-1-semaine", "min-2-jour", "min-3-mois", "min-4-annee"})
            add((std::string("23-rapport-") + report).c_str(), 900, 1060);
        add("23-rapport-min-5-fenetre", 900, 720);
        add("24-accueil-rapport", 1060, 1200);
        add("24-accueil-min", 900, 1200);
        add("24-accueil-min-demo", 900, 1200);
        // The meeting panel: the offer card at its own size, transparent around it; the
        // recording bar and the status cards in a 14-point grey margin, the folded bar as wide
        // as its content.
        add("13-alerte-reunion", 380, 56);
        for (const char *compact :
            {"40-reunion-compact", "41-reunion-compact-survol", "45-reunion-compact-droite-survol"})
            add(compact, 0, 0);
        for (const char *unfolded :
            {"42-reunion-deplie", "43-reunion-deplie-ecoute", "44-reunion-deplie-haut-droite",
                "46-reunion-deplie-indisponible", "47-reunion-deplie-coupe"})
            add(unfolded, 428, 259);
        add("48-reunion-resume-en-parties", 408, 84);
        // The end card grown to hold its longest failure reason, wrapped over six lines.
        add("49-reunion-echec", 408, 158);
        return list;
    }();
    return screens;
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// `runtime`, when given, is the process's own private runtime folder, so that two runs side by
// side do not share their scratch folder; `language`, when given, the system's language
// (LANG, LC_ALL, LANGUAGE); `extra` adds to the environment.
QProcess *startParlio(const QStringList &arguments, QObject *parent, const QString &runtime = {},
    const QString &language = {}, const QList<std::pair<QString, QString>> &extra = {})
{
    auto *process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Whatever display, sound server and session bus the caller has: the generator draws in
    // memory and needs none of them.
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":nowhere"));
    environment.insert(
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/parlio-bus"));
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/parlio-pulse"));
    environment.insert(QStringLiteral("PARLIO_SNAPSHOT_NOW"), QStringLiteral("2026-09-27T19:00:00+02:00"));
    environment.insert(QStringLiteral("TZ"), QStringLiteral("Europe/Paris"));
    // A tenth of the wait before each capture keeps the test short; the pictures are the same.
    environment.insert(QStringLiteral("PARLIO_SNAPSHOT_SETTLE_PERCENT"), QStringLiteral("10"));
    if (!language.isEmpty()) {
        for (const char *name : {"LANG", "LC_ALL", "LANGUAGE"})
            environment.insert(QString::fromLatin1(name), language);
    }
    if (!runtime.isEmpty()) {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }
    for (const auto &[name, value] : extra)
        environment.insert(name, value);
    process->setProcessEnvironment(environment);
    process->start(QString::fromLocal8Bit(qgetenv("PARLIO_BINARY")), arguments);
    return process;
}

ProgramRun finished(QProcess &process)
{
    if (!process.waitForFinished(240000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

ProgramRun runSnapshot(const QStringList &arguments)
{
    QObject owner;
    return finished(*startParlio(arguments, &owner));
}

// Every file under `folder`, relative to it.
QStringList filesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double lightnessAt(const QString &file, QPoint point)
{
    return QImage(file).pixelColor(point).lightnessF();
}

// The meeting panel's screens differ where their states do, and only there.
void checkMeetingPanelScreens(const QString &folder)
{
    const auto image
        = [&folder](const char *name) { return QImage(QDir(folder).filePath(QString::fromLatin1(name))); };
    const QImage folded = image("40-reunion-compact.png");
    const QImage hovered = image("41-reunion-compact-survol.png");
    // "Terminer" widens the pill; the handle's side stays as it was.
    EXPECT_EQ(folded.height(), hovered.height());
    EXPECT_GT(hovered.width(), folded.width() + 100);
    EXPECT_EQ(folded.copy(0, 0, 190, folded.height()), hovered.copy(0, 0, 190, hovered.height()));
    // With lines and waiting for them: the same bar, a different text area.
    const QImage lines = image("42-reunion-deplie.png");
    const QImage listening = image("43-reunion-deplie-ecoute.png");
    const int bar = 2 * (14 + 10 + 46);
    EXPECT_EQ(lines.copy(0, lines.height() - bar, lines.width(), bar),
        listening.copy(0, listening.height() - bar, listening.width(), bar));
    EXPECT_NE(lines, listening);
    // Held at the top: the bar on top. The grey margin everywhere but around the offer.
    EXPECT_NE(image("44-reunion-deplie-haut-droite.png").copy(0, 0, 856, bar), lines.copy(0, 0, 856, bar));
    EXPECT_EQ(folded.pixelColor(1, 1), QColor::fromRgbF(0.8f, 0.8f, 0.8f).toRgb());
    EXPECT_NE(image("13-alerte-reunion.png").pixelColor(1, 1), folded.pixelColor(1, 1));
}

// The screens whose picture grows downwards past its size, to show all that their page holds
// rather than cut its last rows at the frame: the dictation section holds more than 860 points.
const QStringList &tallerScreens()
{
    static const QStringList names{QStringLiteral("12-reglages-3-dictation.png")};
    return names;
}

TEST(SnapshotRun, WritesEveryBuiltScreenAtTwoPixelsPerPointTheSameTwiceInAnyLanguageAndTouchesNoUserFile)
{
    const QString home = test_support::tempHome();
    // Two runs at the same moment, side by side, on a system without a language (LANG=C,
    // whose numbers, dates and times are Qt's neutral ones: "1000", "Monday") and on a French
    // one ("1 000", "lundi"); the second into a folder holding a file of its own and a stale
    // screen.
    const QString first = home + QStringLiteral("/../captures/nuit");
    const QString second = home + QStringLiteral("/../captures/encore");
    ASSERT_TRUE(QDir().mkpath(second));
    QFile mine(QDir(second).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("kept");
    mine.close();
    QFile stale(QDir(second).filePath(QStringLiteral("5-accueil.png")));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("old");
    stale.close();
    QObject owner;
    QProcess *one = startParlio({QStringLiteral("--snapshot"), first}, &owner,
        home + QStringLiteral("/../run-1"), QStringLiteral("C"));
    QProcess *two = startParlio({QStringLiteral("--snapshot"), second}, &owner,
        home + QStringLiteral("/../run-2"), QStringLiteral("fr_FR.UTF-8"));
    const ProgramRun run = finished(*one);
    const ProgramRun again = finished(*two);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    EXPECT_EQ(again.exitCode, 0);

    QStringList expected;
    for (const auto &[name, size] : expectedScreens())
        expected.append(name);
    expected.sort();
    EXPECT_EQ(filesUnder(first), expected);
    for (const auto &[name, points] : expectedScreens()) {
        const QImage image(QDir(first).filePath(name));
        ASSERT_FALSE(image.isNull()) << name.toStdString();
        if (tallerScreens().contains(name)) {
            EXPECT_EQ(image.width(), points.width() * 2) << name.toStdString();
            EXPECT_GT(image.height(), points.height() * 2) << name.toStdString();
        } else if (!points.isEmpty()) {
            EXPECT_EQ(image.size(), points * 2) << name.toStdString();
        } else {
            EXPECT_TRUE(image.width() % 2 == 0 && image.height() % 2 == 0) << name.toStdString();
        }
    }
    // The rounded panels are transparent outside their corners, as on a composited desktop.
    for (const char *name : {"16-transform.png", "50-reponse-pl.png", "31-maj-pop-up.png",
             "31b-maj-pop-up-sans-notes.png", "13-alerte-reunion.png"}) {
        const QImage panel(QDir(first).filePath(QString::fromLatin1(name)));
        for (const QPoint corner : {QPoint(0, 0), QPoint(panel.width() - 1, 0), QPoint(0, panel.height() - 1),
                 QPoint(panel.width() - 1, panel.height() - 1)})
            EXPECT_EQ(qAlpha(panel.pixel(corner)), 0) << name << ' ' << corner.x() << ',' << corner.y();
    }
    // The pop-up's key points: three from the notes with a list, one from the single
    // paragraph, so the first card is the taller.
    EXPECT_GT(QImage(QDir(first).filePath(QStringLiteral("31-maj-pop-up.png"))).height(),
        QImage(QDir(first).filePath(QStringLiteral("31b-maj-pop-up-sans-notes.png"))).height() + 40);

    checkMeetingPanelScreens(first);

    // The home page's mascot is drawn: the upper part of its light body, beside the greeting,
    // wide and narrow.
    const std::pair<const char *, QPoint> mascots[]
        = {{"5-accueil.png", {781, 277}}, {"24-accueil-min.png", {709, 265}}};
    for (const auto &[name, centre] : mascots) {
        const QString file = QDir(first).filePath(QString::fromLatin1(name));
        for (int dx = -40; dx <= 40; dx += 20) {
            for (int dy = -16; dy <= 16; dy += 16)
                EXPECT_GT(lightnessAt(file, centre + QPoint(dx, dy)), 0.75) << name << ' ' << dx << ',' << dy;
        }
    }

    // Night: the windows are dark.
    for (const char *name :
        {"17-connexion.png", "5-accueil.png", "12-reglages-1-general.png", "20-tuto-1-bonjour.png"})
        EXPECT_LT(lightnessAt(QDir(first).filePath(QString::fromLatin1(name)), {5, 5}), 0.2) << name;

    // The same bytes for every screen, in either language; the other file left alone.
    EXPECT_EQ(bytesOf(QDir(second).filePath(QStringLiteral("notes.txt"))), QByteArray("kept"));
    for (const QString &name : expected)
        EXPECT_EQ(bytesOf(QDir(first).filePath(name)), bytesOf(QDir(second).filePath(name)))
            << name.toStdString();

    // Only the demonstration settings suite may appear in the home; no user data, no user
    // settings file, no cache.
    for (const QString &file : filesUnder(home))
        EXPECT_TRUE(file.endsWith(QStringLiteral("fr.lunafab.parlio.demo.json"))) << file.toStdString();
}

// What every picture says, as the generator notes it (the kit's half-size texts too): none
// names fn, which never reaches a Linux desktop, as a key to hold; they teach the key that
// fires, and the refused microphone's button names the desktop's settings.
TEST(SnapshotRun, NoPictureSaysFn)
{
    const QString home = test_support::tempHome();
    const QString textsFile = home + QStringLiteral("/../textes.tsv");
    QObject owner;
    QProcess *process
        = startParlio({QStringLiteral("--snapshot"), home + QStringLiteral("/../captures/textes")}, &owner,
            {}, {}, {{QStringLiteral("PARLIO_SNAPSHOT_TEXTS"), textsFile}});
    const ProgramRun run = finished(*process);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    std::map<QString, QStringList> shown;
    for (const QByteArray &line : bytesOf(textsFile).split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (tab > 0)
            shown[QString::fromUtf8(line.left(tab))].append(QString::fromUtf8(line.mid(tab + 1)));
    }
    // Nearly every picture says something; the pill's and the meeting panel's may not.
    EXPECT_GT(shown.size(), expectedScreens().size() * 3 / 4);
    const QRegularExpression fn(QStringLiteral("\\bfn\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const auto &[picture, texts] : shown) {
        for (const QString &text : texts)
            EXPECT_FALSE(fn.match(text).hasMatch()) << picture.toStdString() << ": " << text.toStdString();
    }
    for (const char *taught : {"5-accueil.png", "24-accueil-min.png", "20-tuto-2-garde.png"})
        EXPECT_TRUE(shown[QString::fromLatin1(taught)].contains(QStringLiteral("Ctrl droite"))) << taught;
    const QStringList &refused = shown[QStringLiteral("20-tuto-1b-micro-refuse.png")];
    EXPECT_TRUE(refused.contains(QStringLiteral("Ouvrir les paramètres du système")))
        << refused.join(QStringLiteral(" | ")).toStdString();
    // The texts the kit draws at half sizes are read as well: the shortcuts' row titles.
    const QStringList &shortcuts = shown[QStringLiteral("12-reglages-4-shortcuts.png")];
    EXPECT_TRUE(shortcuts.contains(QStringLiteral("Maintenir pour dicter")))
        << shortcuts.join(QStringLiteral(" | ")).toStdString();
}

// The statistics check writes only inside the folder it is given, the generator only into
// its demonstration suite: the user's settings, still holding the older list of recent texts
// that the application's next start turns into history, are left byte for byte.
TEST(SnapshotRun, StatsCheckAndGeneratorLeaveTheUsersSettings)
{
    const QString home = test_support::tempHome();
    const QString config
        = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Parlio");
    ASSERT_TRUE(QDir().mkpath(config));
    QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString settings = config + QStringLiteral("/settings.json");
    const QByteArray older(
        "{\n    \"history\": [\n        \"un ancien texte\",\n        \"un autre\"\n    ],\n"
        "    \"language\": \"fr\"\n}\n");
    stats_check_test::writeAll(settings, older);
    QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner);

    const QString checked = home + QStringLiteral("/../copie-stats");
    stats_check_test::copyFixture(checked);
    QObject owner;
    const ProgramRun check = finished(*startParlio({QStringLiteral("--statstest"), checked}, &owner));
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_EQ(bytesOf(settings), older);

    const QString shown = home + QStringLiteral("/../copie-vraies");
    stats_check_test::copyFixture(shown);
    const ProgramRun run = runSnapshot({QStringLiteral("--snapshot"),
        home + QStringLiteral("/../captures/vraies"), QStringLiteral("--vraies"), shown});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(bytesOf(settings), older);
}

TEST(SnapshotRun, JourDrawsDayWhereverItStands)
{
    const QString out = test_support::tempHome() + QStringLiteral("/../captures/jour");
    const ProgramRun run = runSnapshot({QStringLiteral("--jour"), QStringLiteral("--snapshot"), out});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty()) << run.out.toStdString() << run.err.toStdString();
    for (const char *name : {"17-connexion.png", "5-accueil.png", "12-reglages-1-general.png",
             "20-tuto-1-bonjour.png", "23-rapport-1-semaine.png"})
        EXPECT_GT(lightnessAt(QDir(out).filePath(QString::fromLatin1(name)), {5, 5}), 0.8) << name;
}

TEST(SnapshotRun, AFolderThatCannotBeMadeEndsQuietlyWithZero)
{
    const QString blocker = test_support::tempHome() + QStringLiteral("/../blocker");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ProgramRun run = runSnapshot({QStringLiteral("--snapshot"), blocker + QStringLiteral("/out")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.isEmpty() && run.err.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(blocker + QStringLiteral("/out")));
}

TEST(SnapshotRun, WithoutAPrivateScratchFolderNothingIsDrawnAndTheRunFails)
{
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    QFile squatter(runtime + QStringLiteral("/parlio"));
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.close();
    // Nor can a folder of the run's own be made beside it.
    const test_support::RuntimeDirClosed closed;
    ASSERT_TRUE(closed.closed);
    const QString out = test_support::tempHome() + QStringLiteral("/../captures/refus");
    const ProgramRun run = runSnapshot({QStringLiteral("--snapshot"), out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.startsWith("Parlio : ")) << run.err.toStdString();
    EXPECT_TRUE(filesUnder(out).isEmpty());
}

} // namespace
