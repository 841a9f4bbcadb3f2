// Reading a command's result as a chat transcript: turns, time labels, continued lines, and
// the texts that are not transcripts.
#include "app/commands/chat_line.h"
#include "app/commands/transform_layout.h"

#include "support/printers.h"

#include <gtest/gtest.h>

// Shown by GoogleTest when two turns differ.
void PrintTo(const ChatLine &line, std::ostream *os);
// Prints who, time and text between bars, so a failing comparison of two QList<ChatLine> shows
// which field differs.
void PrintTo(const ChatLine &line, std::ostream *os)
{
    *os << "{" << line.who.toStdString() << " | " << line.time.toStdString() << " | "
        << line.text.toStdString() << "}";
}

namespace {

// Builds an expected turn from UTF-8 literals, since the cases hold accented names and texts.
ChatLine turn(const char *who, const char *time, const char *text)
{
    return {QString::fromUtf8(who), QString::fromUtf8(time), QString::fromUtf8(text)};
}

// A text with its expected turns. std::nullopt means the text must not be read as a transcript at
// all.
struct ParseCase {
    const char *text;
    std::optional<QList<ChatLine>> turns;
};

TEST(ChatLineTest, ParsesTurnsAndTheirTimes)
{
    // The time label keeps only part of the bracket. "[26/09/2026 09:12:04]" becomes "09:12",
    // "[matin tôt]" keeps its last word "tôt", and "[2026-09-26T09:12:04]" becomes "2026-". Lines
    // without a bracket join the previous turn, and blank lines between turns vanish. An opening
    // line that is not a turn, an empty bracket, a missing colon or an over-long speaker name
    // rejects the whole text.
    const ParseCase cases[] = {
        {"[09:12] Client : Bonjour\n[09:13] Client : Vous êtes là ?",
            QList{turn("Client", "09:12", "Bonjour"), turn("Client", "09:13", "Vous êtes là ?")}},
        {"[26/09/2026 09:12:04] Support : Bien reçu", QList{turn("Support", "09:12", "Bien reçu")}},
        {"[hier] Équipe: ok", QList{turn("Équipe", "hier", "ok")}},
        {"[matin tôt] Équipe : ok", QList{turn("Équipe", "tôt", "ok")}},
        {"[ ] Équipe : ok", QList{turn("Équipe", " ", "ok")}},
        {"[2026-09-26T09:12:04] Équipe : ok", QList{turn("Équipe", "2026-", "ok")}},
        {"[09:12] Client :", QList{turn("Client", "09:12", "")}},
        {"[09:12] Client : Voici : la suite", QList{turn("Client", "09:12", "Voici : la suite")}},
        {"[09:12] Client : Bonjour\nJe reviens vers vous\n\n\n[09:20] Moi : Merci\n\n",
            QList{turn("Client", "09:12", "Bonjour\nJe reviens vers vous"), turn("Moi", "09:20", "Merci")}},
        // A CR LF pair leaves a blank line, which leaves no trace.
        {"[09:12] Client : Bonjour\r\nsuite\r\n", QList{turn("Client", "09:12", "Bonjour\nsuite")}},
        {"  \t\n[09:12]   Client   :  Bonjour  ", QList{turn("Client", "09:12", " Bonjour")}},
        {"[09:12] Client\u2028[09:13] Moi : oui", std::nullopt},
        {"Voici la conversation\n[09:12] Client : Bonjour", std::nullopt},
        {"", std::nullopt},
        {"\n\n  \n", std::nullopt},
        {"[09:12] Client sans deux-points", std::nullopt},
        {"[] Client : vide", std::nullopt},
        {"[09:12] Un nom bien trop long pour être celui d'un interlocuteur : texte", std::nullopt},
    };
    for (const ParseCase &c : cases)
        EXPECT_EQ(ChatLine::parse(QString::fromUtf8(c.text)), c.turns) << c.text;
}

// A header is shown when the speaker changes or the hour changes. For Client, 09:12 opens one,
// 09:40 and 09:59 reuse it, and 10:00 opens another because the hour changed. Moi at 10:01 opens
// one for the new speaker. Every header after the first is offset by 8, and the first sits at 0.
TEST(ChatLineTest, TurnsShareAHeaderWithinTheSameSpeakerAndHour)
{
    TransformLayout layout;
    layout.setText(QStringLiteral("[09:12] Client : Bonjour\n[09:40] Client : Toujours là ?\n"
                                  "[09:59] Client : Allô\n[10:00] Client : Bon\n[10:01] Moi : Oui"));
    ASSERT_TRUE(layout.conversation());
    QList<std::pair<bool, double>> headers;
    for (const QVariant &entry : layout.turns()) {
        const QVariantMap map = entry.toMap();
        headers.append({map.value(QStringLiteral("header")).toBool(),
            map.value(QStringLiteral("headerTop")).toDouble()});
    }
    const QList<std::pair<bool, double>> expected = {{true, 0}, {false, 0}, {false, 0}, {true, 8}, {true, 8}};
    EXPECT_EQ(headers, expected);
}

TEST(ChatLineTest, ParagraphsAreSplitAtTwoLineFeeds)
{
    // Each pair of line feeds ends a paragraph. Four give "a", "" and "b", while a third, unpaired
    // one is dropped. Pieces are trimmed, and an empty text still yields one empty paragraph.
    const std::pair<const char *, QList<const char *>> cases[] = {
        {"Première partie\n\nSeconde partie", {"Première partie", "Seconde partie"}},
        {"a\n\n\n\nb", {"a", "", "b"}},
        {"a\n\n\nb", {"a", "b"}},
        {"", {""}},
        {"\n\n", {"", ""}},
        {"  seul  ", {"seul"}},
    };
    for (const auto &[text, expected] : cases) {
        TransformLayout layout;
        layout.setText(QString::fromUtf8(text));
        // None of these texts has a turn, so the layout must fall back to paragraphs.
        EXPECT_FALSE(layout.conversation());
        QStringList want;
        for (const char *piece : expected)
            want.append(QString::fromUtf8(piece));
        EXPECT_EQ(layout.paragraphs(), want) << text;
    }
}

} // namespace
