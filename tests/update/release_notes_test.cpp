#include "update/release_notes.h"

#include "support/printers.h"

#include <gtest/gtest.h>

namespace {

struct PlainCase {
    const char *name;
    const char *html;
    const char *plain;
};

class Plain : public testing::TestWithParam<PlainCase> { };

TEST_P(Plain, DropsTagsDecodesEntitiesAndFoldsBlanks)
{
    EXPECT_EQ(
        UpdatePopupView::plain(QString::fromUtf8(GetParam().html)), QString::fromUtf8(GetParam().plain));
}

INSTANTIATE_TEST_SUITE_P(Cases, Plain,
    testing::Values(
        PlainCase{"tags", "<p><strong>Plus rapide</strong> : le texte</p>", "Plus rapide : le texte"},
        PlainCase{"apostrophes", "d&#39;une dictée à l&apos;autre", "d'une dictée à l'autre"},
        PlainCase{"escapedTagStays", "&lt;b&gt;gras&lt;/b&gt;", "<b>gras</b>"},
        PlainCase{"ampersandLast", "&amp;lt;", "&lt;"},
        PlainCase{"quotesAndNbsp", "&quot;oui&quot;&nbsp;&rsquo;", "\"oui\" '"},
        PlainCase{"blankRuns", "  une\n\t ligne  ", "une ligne"}),
    [](const auto &info) { return std::string(info.param.name); });

struct HighlightCase {
    const char *name;
    std::optional<const char *> notes;
    int max;
    std::vector<const char *> expected;
};

class Highlights : public testing::TestWithParam<HighlightCase> { };

TEST_P(Highlights, TakesListItemsThenParagraphs)
{
    const auto &c = GetParam();
    const std::optional<QString> notes
        = c.notes ? std::optional<QString>(QString::fromUtf8(*c.notes)) : std::nullopt;
    QStringList expected;
    for (const char *text : c.expected)
        expected << QString::fromUtf8(text);
    EXPECT_EQ(UpdatePopupView::highlights(notes, c.max), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Highlights,
    testing::Values(HighlightCase{"absent", std::nullopt, 3, {}}, HighlightCase{"empty", "", 3, {}},
        HighlightCase{
            "styleBlockIgnored", "<style>p{margin:0}</style><p>Corrections.</p>", 3, {"Corrections."}},
        HighlightCase{"listWinsOverParagraphs",
            "<p>Intro</p><ul><li>Un</li><li>Deux</li><li>Trois</li><li>Quatre</li></ul><p>Fin</p>", 3,
            {"Un", "Deux", "Trois"}},
        HighlightCase{"paragraphsOnly", "<p>A</p><p>B</p><p>C</p><p>D</p>", 3, {"A", "B", "C"}},
        HighlightCase{"emptyItemSkipped", "<ul><li> </li><li>Un</li><li>Deux</li></ul>", 2, {"Un", "Deux"}},
        HighlightCase{"unterminatedItemFallsBackToParagraphs", "<li>Jamais fermé <p>Para</p>", 3, {"Para"}},
        HighlightCase{"upperCaseTags", "<UL><LI class=\"x\">Grand</LI></UL>", 3, {"Grand"}},
        HighlightCase{"preOpensAParagraphToo", "<pre>x</pre><p>Para</p>", 3, {"xPara"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
