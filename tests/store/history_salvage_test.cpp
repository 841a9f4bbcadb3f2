// A damaged "history.json" gives back every whole record it holds, before and after the damage,
// and is set aside byte for byte.
#include "history_test_support.h"

#include "store/history_file.h"
#include "store/store.h"

#include "support/printers.h"
#include "support/record_damage.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

using namespace history_test;

// Six records; the third, its seconds 1234.5 and its text "troisième" (last key of the compact
// form), is damaged as the case says.
using Damage = test_support::RecordDamage;

class HistorySalvage : public ::testing::TestWithParam<Damage> {
protected:
    // Texts with braces, brackets and quotes, for a search that counts them to be fooled by.
    const QList<Dictation> records{record(QStringLiteral("premier"), 10),
        record(QStringLiteral("deux {\"id\":\"x\"} [} \\"), 20), third(),
        record(QStringLiteral("quatre \"}],{\""), 40), record(QStringLiteral("cinq"), 50),
        record(QStringLiteral("six"), 60)};

    static Dictation third()
    {
        Dictation d = record(QStringLiteral("troisième"), 30);
        d.seconds = 1234.5;
        return d;
    }

    QByteArray fileWithThirdDamaged(const Damage &damage) const
    {
        QByteArrayList texts;
        for (const Dictation &d : records)
            texts.append(history_file::encode({d}).chopped(1).mid(1));
        EXPECT_TRUE(texts[2].endsWith("\"text\":\"troisième\"}")) << texts[2].toStdString();
        texts[2] = damage.appliedTo(texts[2]);
        return '[' + texts.join(',') + ']';
    }
};

TEST_P(HistorySalvage, EveryWholeRecordBeforeAndAfterTheDamagedOneIsKept)
{
    const QByteArray damaged = fileWithThirdDamaged(GetParam());
    writeFile(supportPath(QStringLiteral("history.json")), damaged);

    Store store(noonClock());
    QList<Dictation> kept = records;
    kept.removeAt(2);
    EXPECT_EQ(store.items(), kept);
    EXPECT_FALSE(store.unreadable());
    EXPECT_EQ(readFile(supportPath(asideName())), damaged);
    EXPECT_EQ(history_file::decode(readFile(supportPath(QStringLiteral("history.json")))), kept);
}

INSTANTIATE_TEST_SUITE_P(Damages, HistorySalvage,
    ::testing::Values(Damage{"NaN", "1234.5", "NaN", {}}, Damage{"Infinity", "1234.5", "-Infinity", {}},
        Damage{"SecondsAsAText", "1234.5", "\"1234.5\"", {}},
        Damage{"IdAsANumber", "\"id\":\"", "\"id\":1,\"x\":\"", {}},
        Damage{"CutInsideAText", {}, {}, "ième\"}"}, Damage{"CutAfterANumber", {}, {}, ",\"text\""},
        Damage{"CutInsideAKey", {}, {}, "xt\":"}, Damage{"CutAfterItsOpening", {}, {}, "\"appName\""}),
    [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

// Nesting no record holds, opened and never closed: the records around it are kept, without a
// crash or a search that reads the nesting once per opening.
TEST(HistorySalvageHostile, DeepNestingNeverClosedKeepsTheRecordsAroundIt)
{
    const Dictation before = record(QStringLiteral("avant"), 10);
    const Dictation after = record(QStringLiteral("après"), 20);
    const QByteArray damaged = '[' + history_file::encode({before}).chopped(1).mid(1)
        + ",{\"x\":" + QByteArray("{\"a\":[").repeated(100000) + ','
        + history_file::encode({after}).chopped(1).mid(1) + ']';
    writeFile(supportPath(QStringLiteral("history.json")), damaged);

    Store store(noonClock());
    EXPECT_EQ(store.items(), (QList<Dictation>{before, after}));
    EXPECT_EQ(readFile(supportPath(asideName())), damaged);
}

} // namespace
