// The texts of the meetings list and detail, and the export's file name, as tables.
#include "meetings_test_support.h"

#include "pages/meeting_texts.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

namespace {

using meetings_test::paris;

// One row of the meta table: the meeting length in seconds, its application name and the whole
// expected line.
struct MetaCase {
    double seconds;
    const char *app;
    const char *expected;
};

TEST(MeetingMeta, DateLengthAndApplication)
{
    // Minutes are seconds over 60, rounded: 95 s is 1.58 so 2, and 89 s is 1.48 so 1. Zero or NaN
    // seconds drop the length, and an empty app drops its part. The date and time come from
    // paris().
    const MetaCase cases[] = {
        {95, "Zoom", "Mardi 3 Juin · 14:05 · 2 min · Zoom"},
        {0, "", "Mardi 3 Juin · 14:05"},
        {20, "", "Mardi 3 Juin · 14:05 · 1 min"}, // never "0 min" for a meeting that lasted
        {89, "Discord", "Mardi 3 Juin · 14:05 · 1 min · Discord"},
        {90, "", "Mardi 3 Juin · 14:05 · 2 min"}, // halves away from zero
        {std::nan(""), "", "Mardi 3 Juin · 14:05"},
    };
    for (const MetaCase &c : cases) {
        Meeting m = meetings_test::finished();
        m.seconds = c.seconds;
        m.appName = QString::fromUtf8(c.app);
        EXPECT_EQ(meeting_texts::meta(m, paris()), QString::fromUtf8(c.expected)) << c.seconds;
    }
}

TEST(MeetingCardTexts, OpenItemsBadgesOwnersAndTimes)
{
    // Only two or more take the plural, so 0 reads "0 action à faire".
    EXPECT_EQ(meeting_texts::openItems(0), QString::fromUtf8("0 action à faire"));
    EXPECT_EQ(meeting_texts::openItems(1), QString::fromUtf8("1 action à faire"));
    EXPECT_EQ(meeting_texts::openItems(2), QString::fromUtf8("2 actions à faire"));

    // Any status not listed reads "Prêt", as "autre" shows.
    const std::pair<const char *, const char *> badges[] = {{"recording", "En cours"},
        {"processing", "Rédaction…"}, {"failed", "À relancer"}, {"done", "Prêt"}, {"autre", "Prêt"}};
    for (const auto &[status, word] : badges)
        EXPECT_EQ(meeting_texts::badge(QString::fromLatin1(status)), QString::fromUtf8(word)) << status;
    EXPECT_EQ(meeting_texts::badgeTone(meeting_status::failed), QStringLiteral("sakura"));
    EXPECT_EQ(meeting_texts::badgeTone(meeting_status::processing), QStringLiteral("yuzu"));

    const std::pair<const char *, bool> owners[] = {
        {"  TOI ", true}, {"\ttoi\u00a0", true}, {"Toi-même", false}, {"Participants", false}, {"", false}};
    for (const auto &[who, users] : owners)
        EXPECT_EQ(meeting_texts::isUsers({QString::fromUtf8(who), QStringLiteral("x"), false}), users) << who;

    // Fractions are dropped and minutes never roll into hours: 3725.9 s is 62 min 5 s, and 4503 s
    // is 75:03.
    EXPECT_EQ(meeting_texts::lineTime(3725.9), QStringLiteral("62:05"));
    EXPECT_EQ(meeting_texts::lineTime(59.9), QStringLiteral("00:59"));
    EXPECT_EQ(meeting_texts::lineTime(4503), QStringLiteral("75:03"));
}

struct NameCase {
    const char *title;
    bool report;
    const char *expected;
};

TEST(MeetingExportName, ForbiddenAndControlCharactersBecomeDashes)
{
    // Each forbidden or control character becomes one dash, so "a:/b" gets two; the report adds "
    // - compte rendu"; an empty title gives "Réunion sur" followed by the meeting's application.
    const NameCase cases[] = {
        {"Budget Q3: revue", true, "2025-06-03 Budget Q3- revue - compte rendu.md"},
        {"Budget Q3: revue", false, "2025-06-03 Budget Q3- revue.md"},
        {"a/b", false, "2025-06-03 a-b.md"},
        {"a:/b", false, "2025-06-03 a--b.md"},
        {"\\*?\"<>|", false, "2025-06-03 -------.md"},
        {"Ligne\nDeux\tTrois\x7f", false, "2025-06-03 Ligne-Deux-Trois-.md"},
        {"", false, "2025-06-03 Réunion sur Zoom.md"},
    };
    for (const NameCase &c : cases) {
        Meeting m = meetings_test::finished(QString::fromUtf8(c.title));
        EXPECT_EQ(meeting_texts::exportFileName(m, c.report, paris()), QString::fromUtf8(c.expected))
            << c.title;
    }
}

// A French title in UTF-8 soon passes the 255 bytes a file name may hold: the title is cut
// between two characters (never inside one, whether it takes two bytes, four, or a letter
// and its combining accent), and the ending stays.
TEST(MeetingExportName, ALongTitleIsCutToFitTheFileNameLimit)
{
    // "é" takes two UTF-8 bytes; the emoji takes four bytes and two UTF-16 units; "e" plus U+0301
    // takes two units; "a" takes one byte. 400 of any of them overrun 255 bytes.
    const QString letters[]
        = {QString::fromUtf8("é"), QString::fromUtf8("😀"), QStringLiteral("e\u0301"), QStringLiteral("a")};
    for (const QString &letter : letters) {
        Meeting m = meetings_test::finished(letter.repeated(400));
        for (const bool report : {true, false}) {
            const QString name = meeting_texts::exportFileName(m, report, paris());
            const QByteArray bytes = name.toUtf8();
            EXPECT_LE(bytes.size(), 255) << letter.toStdString();
            // More than 240 bytes shows that the cut keeps nearly all the room instead of merely
            // landing under the limit.
            EXPECT_GT(bytes.size(), 240) << letter.toStdString();
            EXPECT_TRUE(name.endsWith(report ? QStringLiteral(" - compte rendu.md") : QStringLiteral(".md")));
            // 11 is the length of the "2025-06-03 " prefix, 18 of " - compte rendu.md" and 3 of
            // ".md", so only the title is left.
            const QString title = name.mid(11, name.size() - 11 - (report ? 18 : 3));
            EXPECT_EQ(title.size() % letter.size(), 0) << "cut inside a character";
            EXPECT_TRUE(letter.repeated(400).startsWith(title));
            // A strict stateless decode must take the bytes without error and give back the same
            // name, so no character was split.
            QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString back = strict.decode(bytes);
            EXPECT_FALSE(strict.hasError());
            EXPECT_EQ(back, name);
        }
    }
}

} // namespace
