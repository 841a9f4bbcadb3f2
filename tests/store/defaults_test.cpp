#include "store/defaults.h"
#include "store/file_writer.h"

#include "history_test_support.h"

#include "support/folder_snapshot.h"
#include "support/log_lines.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>
#include <future>

#include <sys/stat.h>

namespace {

using history_test::readFile;

QString settingsPath()
{
    return test_support::tempHome() + QStringLiteral("/settings.json");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(Defaults, EveryKindSurvivesTheFile)
{
    {
        store::Defaults defaults(settingsPath());
        defaults.setValue(QStringLiteral("flag"), true);
        defaults.setValue(QStringLiteral("name"), QStringLiteral("Élise"));
        defaults.setValue(QStringLiteral("count"), 42);
        defaults.setValue(QStringLiteral("ratio"), 0.25);
        defaults.setValue(QStringLiteral("texts"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
        defaults.setValue(QStringLiteral("spot"), QVariantList{1, 2.5, 3});
        defaults.setValue(QStringLiteral("blob"), QByteArray("{\"k\":1}\x01", 8));
    }
    store::Defaults reread(settingsPath());
    EXPECT_EQ(reread.boolean(QStringLiteral("flag")), true);
    EXPECT_EQ(reread.text(QStringLiteral("name")), QStringLiteral("Élise"));
    EXPECT_EQ(reread.integer(QStringLiteral("count")), 42);
    EXPECT_EQ(reread.value(QStringLiteral("ratio")).toDouble(), 0.25);
    EXPECT_EQ(
        reread.stringList(QStringLiteral("texts")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(reread.value(QStringLiteral("spot")).toList().at(1).toDouble(), 2.5);
    EXPECT_EQ(reread.data(QStringLiteral("blob")), QByteArray("{\"k\":1}\x01", 8));
}

TEST(Defaults, AValueOfAnotherKindReadsAsUnset)
{
    store::Defaults defaults(settingsPath());
    defaults.setValue(QStringLiteral("k"), QStringLiteral("true"));
    EXPECT_FALSE(defaults.boolean(QStringLiteral("k")));
    EXPECT_FALSE(defaults.data(QStringLiteral("k")));
    EXPECT_FALSE(defaults.integer(QStringLiteral("k")));
    defaults.setValue(QStringLiteral("k"), true);
    EXPECT_FALSE(defaults.text(QStringLiteral("k")));
}

QStringList asideFiles()
{
    return QDir(test_support::tempHome())
        .entryList({QStringLiteral("settings-illisible-*.json")}, QDir::Files, QDir::Name);
}

// A settings file that does not parse holds the user's vocabulary, snippets, hotkeys and
// choices: it is set aside whole under a dated name (and said once in the log) before
// anything is written in its place.
TEST(Defaults, ADamagedFileIsSetAsideUnderADatedNameBeforeAnythingReplacesIt)
{
    const QList<QByteArray> damaged{QByteArray("{\"vocabulary\": \"Nimbo, Lustr"), QByteArray("[1,2]"),
        QByteArray("\xff\xfe\x00garbage", 10)};
    for (const QByteArray &bytes : damaged) {
        for (const QString &old : asideFiles())
            QFile::remove(QDir(test_support::tempHome()).filePath(old));
        writeFile(settingsPath(), bytes);
        const test_support::LogLines log("parlio.store");
        const qint64 before = QDateTime::currentSecsSinceEpoch();

        store::Defaults defaults(settingsPath());
        EXPECT_FALSE(defaults.contains(QStringLiteral("vocabulary")));
        defaults.setValue(QStringLiteral("onboardingDone"), false);
        defaults.setValue(QStringLiteral("a"), 1);

        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1) << bytes.toStdString();
        const qint64 stamp = aside.first().section(u'-', 2).section(u'.', 0, 0).toLongLong();
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, QDateTime::currentSecsSinceEpoch());
        QFile kept(QDir(test_support::tempHome()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bytes);
        store::Defaults reread(settingsPath());
        EXPECT_EQ(reread.integer(QStringLiteral("a")), 1);
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'|').toStdString();
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("Parlio : ")));
        EXPECT_TRUE(log.lines().first().contains(aside.first()));
    }
}

// Every key of `written` but those `lost` reads back as written; the lost ones read unset.
void expectKeptBut(const store::Defaults &defaults, const QVariantMap &written, const QStringList &lost)
{
    for (auto it = written.begin(); it != written.end(); ++it) {
        if (lost.contains(it.key()))
            EXPECT_FALSE(defaults.contains(it.key())) << it.key().toStdString();
        else
            EXPECT_EQ(defaults.value(it.key()), it.value()) << it.key().toStdString();
    }
}

// One bad byte, or a file cut short, costs the settings it touches and never the others: each
// key whose value reads whole is kept, the damaged file is set aside byte for byte, and the
// settings file holds the kept keys at once, for the next launch and every later write.
TEST(Defaults, DamagedSettingsKeepEveryKeyThatReadsWhole)
{
    const QVariantMap written{
        {QStringLiteral("cleanupLevel"), QStringLiteral("light")},
        {QStringLiteral("displayName"), QStringLiteral("Camille")},
        {QStringLiteral("hotkeys"), QByteArray(R"([{"kind":"mod","keyCode":62,"label":"x","mask":8192}])")},
        {QStringLiteral("language"), QStringLiteral("en")},
        {QStringLiteral("snippets"), QByteArray(R"([{"id":"8E1F3C52-8E1F-4C52-8E1F-3C528E1F3C52"}])")},
        {QStringLiteral("style.email"), QStringLiteral("casual")},
        // Commas, quotes and braces inside a text are no boundaries between settings.
        {QStringLiteral("vocabulary"), QStringLiteral("Nimbo, \"Parlio\", {Lustrin}")},
        {QStringLiteral("words"), 42},
    };
    const auto cutAfter = [](const QByteArray &bytes, const char *mark) {
        return bytes.left(bytes.indexOf(mark) + qstrlen(mark));
    };
    struct Case {
        const char *name;
        std::function<QByteArray(const QByteArray &)> damage;
        QStringList lost;
    };
    const Case cases[] = {
        // In a text it would cost that character alone; a name that held it names no setting.
        {"an invalid UTF-8 byte in one name",
            [](QByteArray bytes) {
                return bytes.replace("displayName",
                    "display\xff"
                    "Name");
            },
            {QStringLiteral("displayName")}},
        {"cut inside a text", [&](const QByteArray &bytes) { return cutAfter(bytes, "\\\"Parl"); },
            {QStringLiteral("vocabulary"), QStringLiteral("words")}},
        {"cut inside a nested value",
            [&](const QByteArray &bytes) { return cutAfter(bytes, "\"snippets\": {"); },
            {QStringLiteral("snippets"), QStringLiteral("style.email"), QStringLiteral("vocabulary"),
                QStringLiteral("words")}},
        // The number may have lost digits at the cut.
        {"cut right after a number",
            [&](const QByteArray &bytes) { return cutAfter(bytes, "\"words\": 42"); },
            {QStringLiteral("words")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsPath());
        for (const QString &old : asideFiles())
            QFile::remove(QDir(test_support::tempHome()).filePath(old));
        {
            store::Defaults defaults(settingsPath());
            for (auto it = written.begin(); it != written.end(); ++it)
                defaults.setValue(it.key(), it.value());
        }
        const QByteArray damaged = c.damage(readFile(settingsPath()));
        ASSERT_FALSE(QJsonDocument::fromJson(damaged).isObject());
        writeFile(settingsPath(), damaged);

        expectKeptBut(store::Defaults(settingsPath()), written, c.lost);

        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(QDir(test_support::tempHome()).filePath(aside.first())), damaged);
        EXPECT_TRUE(QJsonDocument::fromJson(readFile(settingsPath())).isObject());
        {
            store::Defaults relaunched(settingsPath());
            expectKeptBut(relaunched, written, c.lost);
            relaunched.setValue(QStringLiteral("translateTo"), QStringLiteral("de"));
        }
        const store::Defaults later(settingsPath());
        expectKeptBut(later, written, c.lost);
        EXPECT_EQ(later.text(QStringLiteral("translateTo")), QStringLiteral("de"));
        EXPECT_EQ(asideFiles(), aside) << "a file that reads is never set aside";
    }
}

// Nothing to keep in an empty file: it reads as empty and is simply replaced.
TEST(Defaults, AnEmptyFileIsReplacedWithoutACopy)
{
    writeFile(settingsPath(), QByteArray());
    const test_support::LogLines log("parlio.store");
    store::Defaults defaults(settingsPath());
    defaults.setValue(QStringLiteral("a"), 1);
    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_EQ(store::Defaults(settingsPath()).integer(QStringLiteral("a")), 1);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(Defaults, HandEditedValuesKeepTheirKinds)
{
    writeFile(settingsPath(), R"({"b": false, "s": "x", "n": 3, "f": 1.5, "l": ["a", 2],
                                  "d": {"$data": "aGk="}, "null": null})");
    store::Defaults defaults(settingsPath());
    EXPECT_EQ(defaults.boolean(QStringLiteral("b")), false);
    EXPECT_EQ(defaults.text(QStringLiteral("s")), QStringLiteral("x"));
    EXPECT_EQ(defaults.integer(QStringLiteral("n")), 3);
    EXPECT_EQ(defaults.integer(QStringLiteral("f")), 1);
    EXPECT_FALSE(defaults.stringList(QStringLiteral("l")));
    EXPECT_EQ(defaults.data(QStringLiteral("d")), QByteArray("hi"));
    EXPECT_FALSE(defaults.contains(QStringLiteral("null")));
}

TEST(Defaults, RemoveAndChangeSignal)
{
    store::Defaults defaults(settingsPath());
    QStringList changed;
    QObject::connect(&defaults, &store::Defaults::changed, [&](const QString &key) { changed.append(key); });
    defaults.setValue(QStringLiteral("a"), 1);
    defaults.remove(QStringLiteral("a"));
    defaults.remove(QStringLiteral("a"));
    EXPECT_EQ(changed, (QStringList{QStringLiteral("a"), QStringLiteral("a")}));
    EXPECT_FALSE(store::Defaults(settingsPath()).contains(QStringLiteral("a")));
}

// A removal written in the background: gone at once for this object's readers, gone from
// the file once the writer ran, and never written over a newer state saved at once.
TEST(Defaults, ABackgroundRemovalNeverOvertakesALaterChange)
{
    struct Case {
        const char *name;
        bool setAfter; // "a" set again, at once, before the writer ran
        std::optional<qint64> fileHolds;
    };
    const Case cases[] = {
        {"removal alone", false, std::nullopt},
        {"set again at once", true, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(settingsPath());
        store::Defaults defaults(settingsPath());
        defaults.setValue(QStringLiteral("a"), 1);
        defaults.setValue(QStringLiteral("b"), 2);
        // The writer is held, so the removal's write comes after the change made at once.
        std::promise<void> gate;
        store::FileWriter::shared().run(
            QStringLiteral("gate"), [opened = gate.get_future().share()] { opened.wait(); });
        QStringList changed;
        const QMetaObject::Connection watch = QObject::connect(
            &defaults, &store::Defaults::changed, [&](const QString &key) { changed.append(key); });
        defaults.removeInBackground(QStringLiteral("a"));
        EXPECT_FALSE(defaults.contains(QStringLiteral("a")));
        EXPECT_EQ(changed, QStringList{QStringLiteral("a")});
        if (c.setAfter)
            defaults.setValue(QStringLiteral("a"), 7);
        QObject::disconnect(watch);
        gate.set_value();
        store::FileWriter::shared().flush();
        const store::Defaults reread(settingsPath());
        EXPECT_EQ(reread.integer(QStringLiteral("a")), c.fileHolds);
        EXPECT_EQ(reread.integer(QStringLiteral("b")), 2);
    }
}

// A settings object that opens the file while a background write is on its way waits for
// it, so a relaunch in the same process never reads the older state.
TEST(Defaults, OpeningTheFileWaitsForABackgroundWrite)
{
    {
        store::Defaults defaults(settingsPath());
        defaults.setValue(QStringLiteral("a"), 1);
        defaults.removeInBackground(QStringLiteral("a"));
        defaults.removeInBackground(QStringLiteral("missing")); // nothing to write
    }
    EXPECT_FALSE(store::Defaults(settingsPath()).contains(QStringLiteral("a")));
}

unsigned modeOf(const QString &path)
{
    struct stat info { };
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 0777;
}

// The settings hold dictated texts, snippets and the vocabulary: their folder and file are
// this user's only, whether new, written by an older version, or left by a crash.
TEST(Defaults, TheSettingsAreThisUsersOnlyFromTheirFirstByte)
{
    const QString folder = test_support::tempHome() + QStringLiteral("/config/Parlio");
    const QString path = folder + QStringLiteral("/settings.json");
    {
        store::Defaults fresh(path);
        fresh.setValue(QStringLiteral("b"), 2);
        fresh.setValue(QStringLiteral("c"), 3);
        fresh.removeInBackground(QStringLiteral("c"));
    }
    store::FileWriter::shared().flush();
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);

    // Loose modes and a crash's temporary file are mended when the settings are opened.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    const QString leftover = path + QStringLiteral(".parlio-aB3dE9");
    const QString unrelated = path + QStringLiteral(".bak");
    writeFile(leftover, "{\"history\": []}");
    test_support::ageEntry(leftover, 3600); // a younger one may be a write under way
    writeFile(unrelated, "{}");
    store::Defaults reopened(path);
    EXPECT_EQ(reopened.integer(QStringLiteral("b")), 2);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFile::exists(unrelated));
}

TEST(Defaults, ALinkPlantedAtTheSettingsIsReplacedNeverWrittenThrough)
{
    const QString victim = test_support::tempHome() + QStringLiteral("/victim");
    writeFile(victim, "precious");
    ASSERT_TRUE(QFile::link(victim, settingsPath()));
    {
        store::Defaults defaults(settingsPath());
        defaults.setValue(QStringLiteral("b"), 2);
        defaults.setValue(QStringLiteral("c"), 3);
        defaults.removeInBackground(QStringLiteral("c"));
    }
    store::FileWriter::shared().flush();
    QFile kept(victim);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "precious");
    EXPECT_FALSE(QFileInfo(settingsPath()).isSymLink());
    EXPECT_EQ(modeOf(settingsPath()), 0600u);
    EXPECT_EQ(store::Defaults(settingsPath()).integer(QStringLiteral("b")), 2);
}

} // namespace
