// What a dictation row shows for each kind of record.
#include "pages/dictation_row_face.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks DictationRowFace::of, which turns a Dictation, the set of kept audio file names, the
// current time and a locale into what the row shows. Each parameterised case starts from base(),
// applies its own change to the record, and compares against a whole expected face built by normal
// or failed, with `with` changing single fields of it. Separate tests cover the daily-limit
// message before and after its reset and the time's format in another locale. `made` is the one
// date every record carries.
const QDateTime made(QDate(2026, 3, 2), QTime(9, 5), Qt::LocalTime);

struct FaceCase {
    const char *name;
    std::function<void(Dictation &)> shape;
    DictationRowFace face;
};

Dictation base()
{
    Dictation d;
    d.date = made;
    d.text = QStringLiteral("Bonjour à toute l'équipe");
    return d;
}

// A copyable face with the given word count and the record's time as US English writes it.
DictationRowFace normal(QString words)
{
    DictationRowFace f;
    f.canCopy = true;
    f.words = std::move(words);
    f.time = QStringLiteral("9:05 AM");
    return f;
}

// A failed face is not copyable; `recording` says whether the row still offers its audio.
DictationRowFace failed(QString message, bool recording)
{
    DictationRowFace f;
    f.failed = true;
    f.message = std::move(message);
    f.hasRecording = recording;
    f.time = QStringLiteral("9:05 AM");
    return f;
}

class DictationRowFaceTest : public testing::TestWithParam<FaceCase> { };

TEST_P(DictationRowFaceTest, ShowsWhatTheRecordCallsFor)
{
    Dictation d = base();
    GetParam().shape(d);
    // Only A.m4a is kept, so cases pointing at B.m4a expect no recording.
    const QSet<QString> kept{QStringLiteral("A.m4a")};
    const QDateTime now(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(DictationRowFace::of(d, kept, now, QLocale(QLocale::English, QLocale::UnitedStates)),
        GetParam().face);
}

// Takes the face by value, so each case changes its own copy of the one built by normal.
DictationRowFace with(DictationRowFace f, std::function<void(DictationRowFace &)> change)
{
    change(f);
    return f;
}

INSTANTIATE_TEST_SUITE_P(Records, DictationRowFaceTest,
    testing::Values(FaceCase{"plain", [](Dictation &) {}, normal(QStringLiteral("4 mots"))},
        FaceCase{"okStatus", [](Dictation &d) { d.status = QStringLiteral("ok"); },
            normal(QStringLiteral("4 mots"))},
        FaceCase{"keptRecording", [](Dictation &d) { d.audio = QStringLiteral("A.m4a"); },
            with(normal(QStringLiteral("4 mots")), [](DictationRowFace &f) { f.hasRecording = true; })},
        FaceCase{"recordingGone", [](Dictation &d) { d.audio = QStringLiteral("B.m4a"); },
            normal(QStringLiteral("4 mots"))},
        FaceCase{"failedWithRecording",
            [](Dictation &d) {
                d.status = QStringLiteral("failed");
                d.audio = QStringLiteral("A.m4a");
            },
            failed(QStringLiteral("Le service n'a pas répondu."), true)},
        FaceCase{"failedRecordingGone",
            [](Dictation &d) {
                d.status = QStringLiteral("failed");
                d.audio = QStringLiteral("B.m4a");
            },
            failed(QStringLiteral("Le service n'a pas répondu."), false)},
        FaceCase{"dismissed",
            [](Dictation &d) {
                d.status = QStringLiteral("dismissed");
                d.audio = QStringLiteral("A.m4a");
            },
            failed(QStringLiteral("Dictée annulée."), true)},
        FaceCase{"unknownStatusIsAFailure", [](Dictation &d) { d.status = QStringLiteral("OK"); },
            failed(QStringLiteral("Le service n'a pas répondu."), false)},
        FaceCase{"badges",
            [](Dictation &d) {
                d.transform = QStringLiteral("en anglais");
                d.note = true;
                d.translated = QStringLiteral("en");
            },
            with(normal(QStringLiteral("4 mots")),
                [](DictationRowFace &f) {
                    f.transformBadge = true;
                    f.noteBadge = true;
                    f.translatedBadge = QStringLiteral("→ EN");
                })},
        FaceCase{
            "noteFalseHasNoBadge", [](Dictation &d) { d.note = false; }, normal(QStringLiteral("4 mots"))},
        FaceCase{"emptyText", [](Dictation &d) { d.text.clear(); }, normal(QStringLiteral("0 mots"))}),
    [](const testing::TestParamInfo<FaceCase> &info) { return std::string(info.param.name); });

TEST(DictationRowFace, DailyLimitNamesTheResetTime)
{
    Dictation d = base();
    d.status = QStringLiteral("failed");
    d.failure = QStringLiteral("plafond_jour");
    const QDateTime before(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    // The locale argument is left out here, so the message only has its fixed beginning checked.
    const QString message = DictationRowFace::of(d, {}, before).message;
    EXPECT_TRUE(message.startsWith(QStringLiteral("Limite du jour atteinte. Remise à zéro à ")))
        << message.toStdString();
    // Two days later the reset has passed, and the message says it was done rather than when it
    // will be.
    const QString after = DictationRowFace::of(d, {}, before.addDays(2)).message;
    EXPECT_TRUE(after.startsWith(QStringLiteral("Limite du jour atteinte. Remise à zéro faite à ")))
        << after.toStdString();
}

TEST(DictationRowFace, TimeFollowsTheLocale)
{
    const Dictation d = base();
    // French writes the same 9:05 as "09:05", on a 24-hour clock with a leading zero.
    EXPECT_EQ(DictationRowFace::of(d, {}, made, QLocale(QLocale::French, QLocale::France)).time,
        QStringLiteral("09:05"));
}

} // namespace
