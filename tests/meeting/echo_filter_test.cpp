// The echo filter: which "Toi" lines are taken for the loudspeaker heard again.
#include "meeting/meeting_processor.h"

#include <gtest/gtest.h>

namespace {

const QString you = QStringLiteral("Toi");
const QString others = QStringLiteral("Participants");
// Seven words give six adjacent word pairs, which is what the pair-counting cases below count
// against.
const QString seven = QStringLiteral("on garde la réunion de jeudi matin");

// Writes each line as who@t:text so that both order and content can be compared as one list.
QList<QString> texts(const QList<MeetingLine> &lines)
{
    QList<QString> out;
    for (const MeetingLine &line : lines)
        out.append(line.who + u'@' + QString::number(line.t) + u':' + line.text);
    return out;
}

struct EchoCase {
    const char *what;
    QList<MeetingLine> lines;
    // Whether the first line, always a Toi line, survives the filter.
    bool youKept; // the first "Toi" line
};

// Taken together, the cases set the window for another speaker's matching line. It opens just
// after 5 s before the Toi line. For the last Toi turn it closes before 50 s after the line;
// otherwise it closes 5 s after the next Toi turn starts, with a turn counted as 45 s at most.
// Text compares without accents, case or punctuation; a share of exactly one half keeps the line
// and more drops it.
TEST(EchoFilter, TheEdgesOfTheWindowAndOfTheShare)
{
    const EchoCase cases[] = {
        {"same seven words 2 s later", {{100, you, seven}, {102, others, seven}}, false},
        {"accents, case and punctuation do not count",
            {{100, you, seven}, {102, others, QStringLiteral("On garde la REUNION de jeudi, matin !")}},
            false},
        {"exactly 5 s before is outside", {{100, you, seven}, {95, others, seven}}, true},
        {"just after 5 s before is inside", {{100, you, seven}, {95.01, others, seven}}, false},
        {"last turn: window ends 50 s after", {{100, you, seven}, {149.9, others, seven}}, false},
        {"last turn: 50 s after is outside", {{100, you, seven}, {150, others, seven}}, true},
        {"the next turn ends the window 5 s after it",
            {{100, you, seven}, {110, you, QStringLiteral("autre chose")}, {116, others, seven}}, true},
        {"a turn lasts 45 s at most",
            {{100, you, seven}, {190, you, QStringLiteral("autre chose")}, {150, others, seven}}, true},
        {"two words, one shared: exactly one half stays",
            {{100, you, QStringLiteral("bonjour Claire")}, {101, others, QStringLiteral("bonjour Marc")}},
            true},
        {"two words, both shared",
            {{100, you, QStringLiteral("bonjour Claire")}, {101, others, QStringLiteral("Claire, bonjour")}},
            false},
        {"four of six pairs shared",
            {{100, you, seven}, {101, others, QStringLiteral("on garde la réunion de vendredi soir")}},
            false},
        {"three of six pairs shared",
            {{100, you, seven}, {101, others, QStringLiteral("on garde la salle de jeudi soir")}}, true},
        {"pairs may span two lines of the window",
            {{100, you, seven}, {101, others, QStringLiteral("on garde la")},
                {103, others, QStringLiteral("réunion de jeudi matin")}},
            false},
        {"punctuation only has no key",
            {{100, you, QStringLiteral("… !")}, {101, others, QStringLiteral("… !")}}, true},
        {"no other speaker", {{100, you, seven}, {101, you, seven}}, true},
    };
    for (const EchoCase &c : cases) {
        const QList<MeetingLine> kept = MeetingProcessor::withoutEcho(c.lines);
        // Only the first line's presence is tested; it is found by equality with the original.
        const bool present = std::any_of(
            kept.begin(), kept.end(), [&](const MeetingLine &line) { return line == c.lines.first(); });
        EXPECT_EQ(present, c.youKept) << c.what;
        // The other speakers are never dropped, nor any later "Toi" line in these cases.
        EXPECT_EQ(kept.size(), c.lines.size() - (c.youKept ? 0 : 1)) << c.what;
    }
}

TEST(EchoFilter, SortsByTimeAndKeepsTheOrderOfEqualTimes)
{
    const QList<MeetingLine> lines = {{5, others, QStringLiteral("b")}, {1, you, QStringLiteral("a")},
        {5, you, QStringLiteral("c")}, {5, others, QStringLiteral("d")}, {0, others, QStringLiteral("e")}};
    EXPECT_EQ(texts(MeetingProcessor::withoutEcho(lines)),
        (QList<QString>{QStringLiteral("Participants@0:e"), QStringLiteral("Toi@1:a"),
            QStringLiteral("Participants@5:b"), QStringLiteral("Toi@5:c"),
            QStringLiteral("Participants@5:d")}));
    // An empty list gives an empty result.
    EXPECT_TRUE(MeetingProcessor::withoutEcho({}).isEmpty());
}

} // namespace
