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

// The settings of a user who has used Parlio a while, as the settings writer writes them: texts
// holding quotes, commas and braces, data (an object of its own), lists of texts, a list holding
// an object, nested objects, empty ones, a nested key that ends with an escaped quote. A nested
// member taken for a setting shows: as a key no setting has, or as another value for the one
// nested key that is also a setting's ("language").
QByteArray writtenSettings()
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
        defaults.setValue(QStringLiteral("vocabulary"), QStringLiteral("Nimbo, \"Parlio\", {Lustrin}"));
        defaults.setValue(QStringLiteral("words"), 42);
    }
    return readFile(settingsPath());
}

QMap<QString, QJsonValue> asMap(const QJsonObject &object)
{
    QMap<QString, QJsonValue> map;
    for (auto it = object.begin(); it != object.end(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

TEST(SettingsOneByteDamage, KeepsEverySettingTheDamageDidNotTouchAndSetsTheFileAside)
{
    const QByteArray written = writtenSettings();
    const QJsonObject original = QJsonDocument::fromJson(written).object();
    const QList<one_byte_damage::Span> spans = one_byte_damage::membersOf(written, written.indexOf('{'));
    ASSERT_EQ(spans.size(), original.size()) << written.toStdString();
    const auto key = [](const one_byte_damage::Span &span) { return QString::fromUtf8(span.key); };

    const QList<one_byte_damage::Damage> damages = one_byte_damage::everyDamage(written);
    const test_support::LogLines log("parlio.store"); // one line per file set aside
    int loaded = 0;
    for (qsizetype i = 0; i < damages.size(); ++i) {
        const one_byte_damage::Damage &damage = damages[i];
        const QJsonObject kept = store::salvagedSettings(damage.bytes);
        one_byte_damage::expectOnlyWhatTheDamageTouched(asMap(original), spans, asMap(kept), damage, key);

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

struct Layout {
    const char *name;
    QByteArray unit; // one level of indentation
};

class SettingsOneByteDamageAnyIndent : public ::testing::TestWithParam<Layout> { };

// Laid out one setting a line, as an editor's or a tool's "format" leaves it, the layout tells
// where each setting begins whatever its indentation: every setting the damage did not touch is
// kept and none is made up. Compact, a lost brace may be told from no other: a setting may be
// lost, but none is made up from a nested value and none that the damage did not touch changes.
TEST_P(SettingsOneByteDamageAnyIndent, KeepsTheUntouchedSettingsAndMakesNoneUp)
{
    const QByteArray text = laidOut(writtenSettings(), GetParam().unit);
    const QJsonObject original = QJsonDocument::fromJson(text).object();
    const QList<one_byte_damage::Span> spans = one_byte_damage::membersOf(text, text.indexOf('{'));
    ASSERT_EQ(spans.size(), original.size()) << text.toStdString();
    const auto key = [](const one_byte_damage::Span &span) { return QString::fromUtf8(span.key); };
    const auto losses
        = GetParam().unit.isEmpty() ? one_byte_damage::Losses::Any : one_byte_damage::Losses::OnlyTouched;
    for (const one_byte_damage::Damage &damage : one_byte_damage::everyDamage(text)) {
        one_byte_damage::expectOnlyWhatTheDamageTouched(
            asMap(original), spans, asMap(store::salvagedSettings(damage.bytes)), damage, key, losses);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SettingsOneByteDamageAnyIndent,
    ::testing::Values(
        Layout{"TwoSpaces", "  "}, Layout{"FourSpaces", "    "}, Layout{"Tabs", "\t"}, Layout{"Compact", ""}),
    test_support::byCaseName);

} // namespace
