// A settings file damaged at any one byte: the settings the damage did not touch are all kept,
// none is made up, and the damaged file is set aside as it was.
#include "one_byte_damage.h"

#include "history_test_support.h"

#include "store/defaults.h"

#include "support/case_names.h"
#include "support/log_lines.h"
#include "support/printers.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using history_test::readFile;

QString settingsPath()
{
    return test_support::tempHome() + QStringLiteral("/settings.json");
}

QStringList asideFiles()
{
    return QDir(test_support::tempHome())
        .entryList({QStringLiteral("settings-illisible-*.json")}, QDir::Files, QDir::Name);
}

enum class LastSetting { ANumber, AnObject };

// The settings of a user who has used Parlio a while, as the settings writer writes them: texts
// holding quotes, commas and braces, data (an object of its own), lists of texts, a list holding
// an object, nested objects, empty ones, a nested key that ends with an escaped quote. A nested
// member taken for a setting shows: as a key no setting has, or as another value for the one
// nested key that is also a setting's ("language"). The last one is a number, or the nested
// objects (the two settings written after them left out).
QByteArray writtenSettings(LastSetting last = LastSetting::ANumber)
{
    {
        store::Defaults defaults(settingsPath());
        defaults.setValue(QStringLiteral("askedTrust"), true);
        defaults.setValue(QStringLiteral("cleanupLevel"), QStringLiteral("light"));
        defaults.setValue(QStringLiteral("displayName"), QStringLiteral("Camille"));
        defaults.setValue(QStringLiteral("empty"), QVariantList{});
        defaults.setValue(QStringLiteral("history"),
            QStringList{QStringLiteral("un"), QStringLiteral("deux, \"trois\""), QStringLiteral("[quatre]")});
        defaults.setValue(QStringLiteral("hotkeys"),
            QByteArray(R"([{"kind":"mod","keyCode":62,"label":"x","mask":8192}])"));
        defaults.setValue(QStringLiteral("language"), QStringLiteral("en"));
        defaults.setValue(QStringLiteral("onboardingDone"), true);
        defaults.setValue(QStringLiteral("ratio"), 0.25);
        defaults.setValue(QStringLiteral("spot"),
            QVariantList{
                1, 2.5, QVariantMap{{QStringLiteral("x"), 3}, {QStringLiteral("y"), QVariantList{}}}});
        defaults.setValue(QStringLiteral("style.email"), QStringLiteral("casual"));
        defaults.setValue(QStringLiteral("view"),
            QVariantMap{{QStringLiteral("panel"),
                            QVariantMap{{QStringLiteral("open"), true}, {QStringLiteral("width"), 640}}},
                {QStringLiteral("tabs"), QStringList{QStringLiteral("a"), QStringLiteral("b")}},
                {QStringLiteral("none"), QVariantMap{}},
                {QStringLiteral("say \"hi\""),
                    QVariantMap{
                        {QStringLiteral("language"), QStringLiteral("de")}, {QStringLiteral("stamp"), 7}}}});
        if (last == LastSetting::ANumber) {
            defaults.setValue(QStringLiteral("vocabulary"), QStringLiteral("Nimbo, \"Parlio\", {Lustrin}"));
            defaults.setValue(QStringLiteral("words"), 42);
        }
    }
    return readFile(settingsPath());
}

TEST(SettingsOneByteDamage, KeepsEverySettingTheDamageDidNotTouchAndSetsTheFileAside)
{
    const QByteArray written = writtenSettings();
    const QJsonObject original = QJsonDocument::fromJson(written).object();
    const QList<one_byte_damage::Span> spans = one_byte_damage::membersOf(written, written.indexOf('{'));
    ASSERT_EQ(spans.size(), original.size()) << written.toStdString();
    const QList<QString> keys = one_byte_damage::keysOf(
        spans, [](const one_byte_damage::Span &span) { return QString::fromUtf8(span.key); });

    const QList<one_byte_damage::Damage> damages
        = one_byte_damage::everyDamage(written, one_byte_damage::Reach::LayoutAndEnd);
    const test_support::LogLines log("parlio.store"); // one line per file set aside
    int loaded = 0;
    for (qsizetype i = 0; i < damages.size(); ++i) {
        const one_byte_damage::Damage &damage = damages[i];
        const QJsonObject kept = store::salvagedSettings(damage.bytes);
        one_byte_damage::expectOnlyWhatTheDamageTouched(original, spans, keys, kept, damage);

        // Through the settings' own loading, for a spread of the damaged files: the one that
        // does not parse is set aside byte for byte and what was kept is in its place.
        if (i % 53 != 0 || QJsonDocument::fromJson(damage.bytes).isObject())
            continue;
        ++loaded;
        SCOPED_TRACE(damage.what());
        QFile::remove(settingsPath());
        for (const QString &old : asideFiles())
            QFile::remove(QDir(test_support::tempHome()).filePath(old));
        {
            QFile file(settingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(damage.bytes);
        }
        QStringList read;
        {
            const store::Defaults defaults(settingsPath());
            for (auto it = original.begin(); it != original.end(); ++it) {
                if (defaults.contains(it.key()))
                    read.append(it.key());
            }
        }
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(QDir(test_support::tempHome()).filePath(aside.first())), damage.bytes);
        QStringList keptKeys = kept.keys();
        keptKeys.removeIf([&](const QString &k) { return !original.contains(k); });
        EXPECT_EQ(read, keptKeys);
        if (!kept.isEmpty()) {
            EXPECT_EQ(QJsonDocument::fromJson(readFile(settingsPath())).object().keys(), kept.keys());
        }
    }
    EXPECT_GT(loaded, 50);
}

// The settings above laid out with another indentation per level (none: the compact text).
QByteArray laidOut(const QByteArray &written, const QByteArray &unit)
{
    if (unit.isEmpty())
        return QJsonDocument::fromJson(written).toJson(QJsonDocument::Compact);
    QList<QByteArray> lines = written.split('\n');
    for (QByteArray &line : lines) {
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == ' ')
            ++spaces;
        line = unit.repeated(spaces / 4) + line.mid(spaces);
    }
    return lines.join('\n');
}

// Slips in files laid out by hand or by a tool, each through the settings' own loading: a tab
// in place of a key's quote, a closing brace in place of the line break that ends an object
// value's last line (where that value is the last setting), and bytes after the object's end
// (the zero bytes a crash leaves, a stray byte). Each costs at most the setting it lies in;
// every other setting reads back as it was written, and the damaged file is set aside as it is.
TEST(SettingsSlips, TabForAQuoteABraceOnTheLastLineOrBytesAfterTheEndCostOnlyWhatTheyTouch)
{
    const QByteArray pill = "{\n"
                            "    \"pillPosition\": {\n"
                            "        \"x\": 120.5,\n"
                            "        \"y\": 40\n"
                            "    },\n"
                            "    \"language\": \"en\",\n"
                            "    \"vocabulary\": \"Nimbo, Parlio\",\n"
                            "    \"translateHotkey\": {\n"
                            "        \"$data\": \"e30=\"\n"
                            "    }\n"
                            "}";
    const QByteArray spot = "{\n"
                            "    \"language\": \"en\",\n"
                            "    \"showPill\": false,\n"
                            "    \"pillSpot\": [\n"
                            "        0,\n"
                            "        12.5,\n"
                            "        40\n"
                            "    ],\n"
                            "    \"vocabulary\": \"Nimbo, Parlio\"\n"
                            "}\n";
    const QByteArray compact
        = R"({"pillPosition":{"x":120.5,"y":40},"language":"en","vocabulary":"Nimbo, Parlio","showPill":false})";
    const auto replaced = [](QByteArray text, const char *from, const char *to) {
        const qsizetype at = text.indexOf(from);
        return at < 0 ? QByteArray() : text.replace(at, qstrlen(from), to);
    };
    struct Slip {
        const char *name;
        QByteArray written;
        QByteArray damaged;
        QStringList touched; // the settings the slip lies in
    };
    const QByteArray tabs = laidOut(spot, "\t");
    const QByteArray twoSpaces = laidOut(spot, "  ");
    const Slip slips[] = {
        {"a tab for a quote, tabs", tabs, replaced(tabs, "\t\"pillSpot\"", "\t\tpillSpot\""),
            {QStringLiteral("pillSpot")}},
        {"a tab for a quote, two spaces", twoSpaces, replaced(twoSpaces, "  \"pillSpot\"", "  \tpillSpot\""),
            {QStringLiteral("pillSpot")}},
        {"a brace on the last line, four spaces", pill, replaced(pill, "\"e30=\"\n", "\"e30=\"}"),
            {QStringLiteral("translateHotkey")}},
        {"a brace on the last line, two spaces", laidOut(pill, "  "),
            replaced(laidOut(pill, "  "), "\"e30=\"\n", "\"e30=\"}"), {QStringLiteral("translateHotkey")}},
        {"a brace on the last line, tabs", laidOut(pill, "\t"),
            replaced(laidOut(pill, "\t"), "\"e30=\"\n", "\"e30=\"}"), {QStringLiteral("translateHotkey")}},
        {"zero bytes after the end", compact, compact + QByteArray(4, '\0'), {}},
        {"a stray byte after the end", compact, compact + "\xe9", {}},
    };
    for (const Slip &slip : slips) {
        SCOPED_TRACE(slip.name);
        const QJsonObject written = QJsonDocument::fromJson(slip.written).object();
        ASSERT_FALSE(written.isEmpty());
        ASSERT_FALSE(slip.damaged.isEmpty());
        ASSERT_FALSE(QJsonDocument::fromJson(slip.damaged).isObject());
        QFile::remove(settingsPath());
        for (const QString &old : asideFiles())
            QFile::remove(QDir(test_support::tempHome()).filePath(old));
        {
            QFile file(settingsPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(slip.damaged);
        }
        const test_support::LogLines log("parlio.store");
        QStringList read;
        {
            const store::Defaults defaults(settingsPath());
            for (auto it = written.begin(); it != written.end(); ++it) {
                if (defaults.contains(it.key()))
                    read.append(it.key());
            }
        }
        const QJsonObject kept = QJsonDocument::fromJson(readFile(settingsPath())).object();
        for (auto it = written.begin(); it != written.end(); ++it) {
            if (!slip.touched.contains(it.key())) {
                EXPECT_TRUE(read.contains(it.key())) << "lost: " << it.key().toStdString();
                EXPECT_EQ(kept.value(it.key()), it.value()) << it.key().toStdString();
            } else if (kept.contains(it.key())) {
                EXPECT_EQ(kept.value(it.key()), it.value()) << it.key().toStdString();
            }
        }
        for (auto it = kept.begin(); it != kept.end(); ++it)
            EXPECT_TRUE(written.contains(it.key())) << "made up: " << it.key().toStdString();
        EXPECT_EQ(read.size(), kept.size());
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readFile(QDir(test_support::tempHome()).filePath(aside.first())), slip.damaged);
        ASSERT_EQ(log.lines().size(), 1) << log.lines().join(u'|').toStdString();
        EXPECT_TRUE(log.lines().first().endsWith(QStringLiteral("(réglages gardés : %1)").arg(read.size())))
            << log.lines().first().toStdString();
    }
}

struct Layout {
    const char *name;
    QByteArray unit; // one level of indentation
    LastSetting last;
};

class SettingsOneByteDamageAnyIndent : public ::testing::TestWithParam<Layout> { };

// Laid out one setting a line, as an editor's or a tool's "format" leaves it, the layout tells
// where each setting begins whatever its indentation and whatever a damage does to it: every
// setting the damage did not touch is kept and none is made up. Compact, a lost brace may be
// told from no other: a setting may be lost, but none is made up from a nested value and none
// that the damage did not touch changes. Bytes after the end cost nothing in either, but a
// closing brace there in a compact text, which may also be one a nested number's digit became.
TEST_P(SettingsOneByteDamageAnyIndent, KeepsTheUntouchedSettingsAndMakesNoneUp)
{
    const QByteArray text = laidOut(writtenSettings(GetParam().last), GetParam().unit);
    const QJsonObject original = QJsonDocument::fromJson(text).object();
    const QList<one_byte_damage::Span> spans = one_byte_damage::membersOf(text, text.indexOf('{'));
    ASSERT_EQ(spans.size(), original.size()) << text.toStdString();
    const QList<QString> keys = one_byte_damage::keysOf(
        spans, [](const one_byte_damage::Span &span) { return QString::fromUtf8(span.key); });
    const bool compact = GetParam().unit.isEmpty();
    for (const one_byte_damage::Damage &damage :
        one_byte_damage::everyDamage(text, one_byte_damage::Reach::LayoutAndEnd)) {
        const bool toldApart = !compact || (damage.afterTheEnd && damage.by != '}');
        one_byte_damage::expectOnlyWhatTheDamageTouched(original, spans, keys,
            store::salvagedSettings(damage.bytes), damage,
            toldApart ? one_byte_damage::Losses::OnlyTouched : one_byte_damage::Losses::Any);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SettingsOneByteDamageAnyIndent,
    ::testing::Values(Layout{"TwoSpaces", "  ", LastSetting::ANumber},
        Layout{"FourSpaces", "    ", LastSetting::ANumber}, Layout{"Tabs", "\t", LastSetting::ANumber},
        Layout{"Compact", "", LastSetting::ANumber},
        Layout{"TwoSpacesLastAnObject", "  ", LastSetting::AnObject},
        Layout{"FourSpacesLastAnObject", "    ", LastSetting::AnObject},
        Layout{"TabsLastAnObject", "\t", LastSetting::AnObject},
        Layout{"CompactLastAnObject", "", LastSetting::AnObject}),
    test_support::byCaseName);

} // namespace
