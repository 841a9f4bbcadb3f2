// Which history entries a search keeps.
#include "pages/history_filter.h"

#include <gtest/gtest.h>

namespace {

// Four entries in which only `text` should be searched: `appName` and `raw` hold words found
// nowhere in any text, and entry 3 has empty text but "Paul" in raw, so it must never match
// "PAUL".
QList<Dictation> sample()
{
    QList<Dictation> list;
    const auto add = [&list](QString text, QString app, QString raw) {
        Dictation d;
        d.text = std::move(text);
        d.appName = std::move(app);
        d.raw = std::move(raw);
        list.append(d);
    };
    add(QStringLiteral("Réunion avec Paul demain"), QStringLiteral("Slack"), QStringLiteral("reunion paul"));
    add(QStringLiteral("Envoyer le devis"), QStringLiteral("Thunderbird"), QStringLiteral("brouillon caché"));
    add(QStringLiteral("paul a rappelé"), QStringLiteral("Notes"), QString());
    add(QString(), QStringLiteral("Notes"), QStringLiteral("Paul")); // a failed entry has no text
    return list;
}

struct FilterCase {
    const char *name;
    QString query;
    QList<int> kept; // indexes into sample(), in order
};

class HistoryFilterTest : public testing::TestWithParam<FilterCase> { };

// Entries are compared by id, and the expected ids are picked from the same list in the order the
// case gives.
TEST_P(HistoryFilterTest, KeepsTheEntriesWhoseTextHoldsTheQuery)
{
    const QList<Dictation> all = sample();
    QList<QUuid> expected;
    for (int i : GetParam().kept)
        expected.append(all.at(i).id);
    QList<QUuid> got;
    for (const Dictation &d : history_filter::filter(all, GetParam().query))
        got.append(d.id);
    EXPECT_EQ(got, expected);
}

// An empty query keeps everything, the textless entry included; matching ignores case, accented
// capitals too ("réunion" finds "Réunion"); the query is not trimmed, so "le devis " with its
// trailing blank misses text ending in "devis".
INSTANTIATE_TEST_SUITE_P(Queries, HistoryFilterTest,
    testing::Values(FilterCase{"emptyKeepsAllInOrder", QString(), {0, 1, 2, 3}},
        FilterCase{"caseIgnored", QStringLiteral("PAUL"), {0, 2}},
        FilterCase{"lowerFindsCapital", QStringLiteral("réunion"), {0}},
        FilterCase{"applicationNameNotSearched", QStringLiteral("Slack"), {}},
        FilterCase{"rawNotSearched", QStringLiteral("brouillon"), {}},
        FilterCase{"blanksCount", QStringLiteral("le devis "), {}},
        FilterCase{"innerBlanksAsTyped", QStringLiteral("le devis"), {1}},
        FilterCase{"noMatch", QStringLiteral("zèbre"), {}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

} // namespace
