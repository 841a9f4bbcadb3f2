/*
 * Drives ClipboardWatch on the real in-process clipboard with the fixture's manual clock. A copy
 * is stamped with the clock the first time the watch sees it, by poll or by a query, and
 * recentText gives its trimmed text only while it is younger than 180 seconds and at least four
 * characters long, a letter with a combining accent counting as one. Copies with a concealment,
 * transient or password-manager secret marker, or made while this process is in front, give
 * nothing; forget and any newer copy drop the current one. write reports the change count it
 * leaves behind.
 */
#include "paste_fixture.h"

#include "app/paste/clipboard_watch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

using ClipboardWatchTest = PasteFixture;

// ageSeconds is how far the clock moves after the poll that first sees the copy; an empty expected
// means the copy must not count.
struct RecentCase {
    const char *name;
    QString copied;
    qint64 ageSeconds;
    std::optional<QString> expected;
};

class RecentCopy : public PasteFixture, public ::testing::WithParamInterface<RecentCase> { };

TEST_P(RecentCopy, IsTheTrimmedTextOfAFreshEnoughCopy)
{
    const RecentCase &c = GetParam();
    copy(c.copied);
    // Polling before the clock moves stamps the copy at the start, so its age is exactly
    // ageSeconds.
    watch().poll();
    clock.advance(c.ageSeconds);
    EXPECT_EQ(watch().recentText(), c.expected);
}

// At 179 s the copy is still recent and at 180 s it is not, so the limit excludes 180; "abc" is
// too short while "  abcd \n" trims to four characters and counts.
INSTANTIATE_TEST_SUITE_P(Cases, RecentCopy,
    ::testing::Values(
        RecentCase{"TenCharactersAfter100s", QStringLiteral("0123456789"), 100, QStringLiteral("0123456789")},
        RecentCase{"TenCharactersAfter180s", QStringLiteral("0123456789"), 180, std::nullopt},
        RecentCase{"TenCharactersAfter179s", QStringLiteral("0123456789"), 179, QStringLiteral("0123456789")},
        RecentCase{"ThreeCharacters", QStringLiteral("abc"), 0, std::nullopt},
        RecentCase{"FourCharactersInBlanks", QStringLiteral("  abcd \n"), 0, QStringLiteral("abcd")},
        // Three letters each written with a combining accent: six code units, three characters.
        RecentCase{"ThreeAccentedLetters", QStringLiteral("e\u0301e\u0301e\u0301"), 0, std::nullopt},
        RecentCase{"FourAccentedLetters", QStringLiteral("e\u0301e\u0301e\u0301e\u0301"), 0,
            QStringLiteral("e\u0301e\u0301e\u0301e\u0301")}),
    [](const ::testing::TestParamInfo<RecentCase> &info) { return std::string(info.param.name); });

TEST_F(ClipboardWatchTest, TheCopyIsSeenWhenFirstPolledNotWhenAskedLater)
{
    copy(QStringLiteral("Bonjour à tous"));
    watch().poll();
    clock.advance(170);
    watch().poll(); // nothing new: the copy keeps its first time
    clock.advance(20);
    // 170 + 20 = 190 s since the first poll, past 180, though the second poll came only 20 s
    // earlier.
    EXPECT_EQ(watch().recentText(), std::nullopt);
}

// format is a mime type set beside the text and value its bytes; recent tells whether that marker
// still leaves the copy usable.
struct MarkedCase {
    const char *name;
    QString format;
    QByteArray value;
    bool recent;
};

class MarkedCopy : public PasteFixture, public ::testing::WithParamInterface<MarkedCase> { };

TEST_P(MarkedCopy, ConcealedCopiesAreNeverRecent)
{
    const MarkedCase &c = GetParam();
    // setMimeData takes ownership of the QMimeData, so it is heap-allocated and not deleted here.
    auto *data = new QMimeData;
    data->setText(QStringLiteral("motdepasse-42"));
    data->setData(c.format, c.value);
    QGuiApplication::clipboard()->setMimeData(data);
    EXPECT_EQ(watch().recentText().has_value(), c.recent);
}

// The password-manager hint hides the copy only with the value "secret"; the two pasteboard
// markers hide it whatever their value, even empty.
INSTANTIATE_TEST_SUITE_P(Cases, MarkedCopy,
    ::testing::Values(MarkedCase{"Concealed", QStringLiteral("org.nspasteboard.ConcealedType"), "", false},
        MarkedCase{"Transient", QStringLiteral("org.nspasteboard.TransientType"), "1", false},
        MarkedCase{"PasswordManagerSecret", QStringLiteral("x-kde-passwordManagerHint"), "secret", false},
        MarkedCase{"PasswordManagerOtherHint", QStringLiteral("x-kde-passwordManagerHint"), "public", true},
        MarkedCase{"OtherFormat", QStringLiteral("text/html"), "<b>x</b>", true}),
    [](const ::testing::TestParamInfo<MarkedCase> &info) { return std::string(info.param.name); });

TEST_F(ClipboardWatchTest, ACopyMadeWhileParlioIsInFrontIsNotTheUsers)
{
    // The front window now carries this process's pid, so the next copy reads as our own.
    putParlioInFront();
    copy(QStringLiteral("copié depuis Parlio"));
    EXPECT_EQ(watch().recentText(), std::nullopt);
}

TEST_F(ClipboardWatchTest, ForgetDropsTheCopyUntilTheNextOne)
{
    copy(QStringLiteral("premier texte"));
    ASSERT_TRUE(watch().recentText());
    // After forget the unchanged clipboard stays unavailable; only a new clipboard change brings
    // text back.
    watch().forget();
    EXPECT_EQ(watch().recentText(), std::nullopt);
    copy(QStringLiteral("second texte"));
    EXPECT_EQ(watch().recentText(), QStringLiteral("second texte"));
}

TEST_F(ClipboardWatchTest, ANewerCopyReplacesTheRecentOne)
{
    copy(QStringLiteral("premier texte"));
    watch().poll();
    clock.advance(60);
    // "ab" is too short to be recent, yet it still displaces the older copy, so the watch gives
    // nothing rather than falling back to it.
    copy(QStringLiteral("ab"));
    EXPECT_EQ(watch().recentText(), std::nullopt);
}

TEST_F(ClipboardWatchTest, OurOwnWriteRaisesTheCountOnce)
{
    const qint64 before = watch().changeCount();
    auto *data = new QMimeData;
    data->setText(QStringLiteral("écrit par Parlio"));
    // The returned count must match what changeCount reports afterwards, so the clipboard's own
    // notification for this write adds no second step.
    EXPECT_EQ(watch().write(data), before + 1);
    EXPECT_EQ(watch().changeCount(), before + 1);
}

} // namespace
