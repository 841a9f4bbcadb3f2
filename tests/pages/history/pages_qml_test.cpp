// The history and dictionary pages load offscreen without a QML warning and draw what their
// models hold.
#include "history_test_support.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "store/snippet.h"
#include "store/store.h"

#include "support/case_names.h"
#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using test_support::allShownNamed;
using test_support::showsText;
using test_support::textsShowing;
using test_support::ViewLoader;

QVariantMap withStore(Store *store)
{
    return {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store)}};
}

TEST(HistoryPage, EmptyHistoryShowsTheHint)
{
    Store store(QList<Dictation>{}, QSet<QString>{});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(showsText(page, QStringLiteral("Rien depuis 2 heures")));
    EXPECT_TRUE(showsText(page,
        QStringLiteral("Tes dictées s'effacent après 2 heures, audio compris. Tes chiffres, ton carnet et "
                       "tes réunions restent.")));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// The audio folder is a link: the history page says under its note why no recording is kept.
TEST(HistoryPage, SaysWhyRecordingsAreNotKept)
{
    const QString audio = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio/audio");
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/ailleurs")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(audio).absolutePath()));
    ASSERT_TRUE(QFile::link(QDir::homePath() + QStringLiteral("/ailleurs"), audio));
    Store store;
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(
        showsText(page, QStringLiteral("Enregistrements non conservés : le dossier audio est un lien.")));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST(HistoryPage, ShowsEachRowAsItsRecordCallsFor)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation plain = historyTest::record(QStringLiteral("Bonjour à tous"), now.addSecs(-60));
    plain.audio = QStringLiteral("plain.m4a");
    plain.translated = QStringLiteral("en");
    Dictation failed = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("failed.m4a"));
    Dictation dismissed = historyTest::failedRecord(now.addSecs(-10), QStringLiteral("gone.m4a"));
    dismissed.status = QStringLiteral("dismissed");
    Store store(QList<Dictation>{dismissed, failed, plain},
        QSet<QString>{QStringLiteral("plain.m4a"), QStringLiteral("failed.m4a")});

    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(showsText(page, QStringLiteral("Bonjour à tous")));
    EXPECT_TRUE(showsText(page, QStringLiteral("3 mots")));
    EXPECT_TRUE(showsText(page, QStringLiteral("→ EN")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Le service n'a pas répondu.")));
    EXPECT_TRUE(showsText(page, QStringLiteral("Dictée annulée.")));
    // Only the failed entry whose recording is kept offers recovery.
    EXPECT_EQ(textsShowing(page, QStringLiteral("Récupérer")).size(), 1);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("playButton")).size(), 2);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("copyButton")).size(), 1);
    EXPECT_EQ(allShownNamed(page, QStringLiteral("deleteButton")).size(), 3);
    EXPECT_FALSE(showsText(page, QStringLiteral("Rien depuis 2 heures")));
    // The hub scrolls its pages by their implicit height: every row counts in it.
    const QList<QQuickItem *> rows = allShownNamed(page, QStringLiteral("deleteButton"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_GE(page->implicitHeight(), page->mapFromItem(rows.last(), QPointF(0, rows.last()->height())).y());
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// A failed dictation whose failure is not a known one says that the service did not answer,
// not the failure's own words, however long they are.
TEST(HistoryPage, OtherFailureLabelIsTheGeneralSentence)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation failed = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("failed.m4a"));
    const QString cause = QStringLiteral("Erreur du service (502) : la passerelle en amont n'a rien renvoyé "
                                         "dans le temps imparti, nouvel essai refusé");
    failed.failure = cause;
    Store store(QList<Dictation>{failed}, QSet<QString>{QStringLiteral("failed.m4a")});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store), {700, 700});
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(showsText(page, QStringLiteral("Le service n'a pas répondu.")));
    EXPECT_FALSE(showsText(page, cause + u'.'));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// A failure whose cause lies on this computer keeps its own sentence in its row, which says
// what to do (the record says so itself, or it is one of the sentences earlier runs wrote of
// such causes); a failure of the service reads the general sentence.
TEST(HistoryPage, CauseOnThisComputerKeepsItsSentenceAServiceFailureTheGeneralOne)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString noModel = QStringLiteral(
        "Aucun modèle de transcription : active « Transcrire sur cet ordinateur » dans les réglages");
    const QString downloading = QStringLiteral("Le modèle se télécharge (42 %) : réessaie quand il est prêt");
    const QString engine = QStringLiteral("Le moteur de transcription de cet ordinateur a échoué : réessaie");
    Dictation marked = historyTest::failedRecord(now.addSecs(-10), QStringLiteral("a.m4a"));
    marked.failure = noModel;
    marked.localCause = true;
    Dictation earlier = historyTest::failedRecord(now.addSecs(-20), QStringLiteral("b.m4a"));
    earlier.failure = downloading;
    Dictation engineFailed = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("c.m4a"));
    engineFailed.failure = engine;
    engineFailed.localCause = true;
    Dictation service = historyTest::failedRecord(now.addSecs(-40), QStringLiteral("d.m4a"));
    Store store(QList<Dictation>{marked, earlier, engineFailed, service}, QSet<QString>{});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store), {700, 900});
    ASSERT_NE(page, nullptr) << loader.warningText();

    QStringList messages;
    for (QQuickItem *message : allShownNamed(page, QStringLiteral("message")))
        messages.append(message->property("text").toString());
    messages.sort();
    QStringList expected{
        noModel + u'.', downloading + u'.', engine + u'.', QStringLiteral("Le service n'a pas répondu.")};
    expected.sort();
    EXPECT_EQ(messages, expected);
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// A DictationRow's properties for `d` in `store`.
QVariantMap rowOf(Store *store, const Dictation &d, bool compact)
{
    return {{QStringLiteral("store"), QVariant::fromValue<QObject *>(store)},
        {QStringLiteral("dictationId"), uuidText(d.id)}, {QStringLiteral("compact"), compact}};
}

struct FailureLineCase {
    const char *name;
    // The failure the pill said, or none ("Le service n'a pas répondu."); the long one is a
    // cause on this computer, which the row says again.
    const char *failure;
    bool compact;
    int width;
    // A click on "Récupérer" first, which fails (no transcription chain is installed).
    bool afterFailedRecovery;
    // The sentence shown; none: the record's own label (the daily limit's names its time).
    const char *expected;
};

void PrintTo(const FailureLineCase &c, std::ostream *out)
{
    *out << c.name;
}

const char *const longCause = "Téléchargement du modèle raté : pas de connexion au dépôt de modèles, vérifie "
                              "ta connexion à internet. Réessaie dans les réglages";

class HistoryRowFailureLine : public testing::TestWithParam<FailureLineCase> { };

// A failed row's sentence and its recover button sit side by side inside the row's text
// column, the button right after the sentence, both above the meta line: a sentence that
// fits stays on one line, a longer one wraps (or, in the compact form, is cut) beside the
// button, before and after a failed recovery.
TEST_P(HistoryRowFailureLine, MessageAndRecoverStayWithinTheRowOffTheOtherLines)
{
    const FailureLineCase &c = GetParam();
    Dictation failed = historyTest::failedRecord(
        QDateTime::currentDateTimeUtc().addSecs(-98), QStringLiteral("failed.m4a"));
    failed.failure = c.failure ? std::optional<QString>(QString::fromUtf8(c.failure)) : std::nullopt;
    failed.appName = QStringLiteral("Firefox");
    Store store(QList<Dictation>{failed}, QSet<QString>{QStringLiteral("failed.m4a")});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *row = loader.load(QStringLiteral("DictationRow"), rowOf(&store, failed, c.compact),
        {c.width, 400}, ViewLoader::Sizing::Width);
    ASSERT_NE(row, nullptr) << loader.warningText();
    if (c.afterFailedRecovery) {
        loader.click(test_support::shownNamed(row, QStringLiteral("recoverButton")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsText(row, QStringLiteral("Réessayer")); }));
        loader.settle();
    }

    const QString expected
        = c.expected ? QString::fromUtf8(c.expected) : failed.failedLabel(QDateTime::currentDateTimeUtc());

    QQuickItem *message = test_support::shownNamed(row, QStringLiteral("message"));
    QQuickItem *recover = test_support::shownNamed(row, QStringLiteral("recoverButton"));
    QQuickItem *meta = test_support::shownNamed(row, QStringLiteral("metaLine"));
    QQuickItem *icon = test_support::shownNamed(row, QStringLiteral("appIcon"));
    QQuickItem *play = test_support::shownNamed(row, QStringLiteral("playButton"));
    ASSERT_TRUE(message && recover && meta && icon && play);
    EXPECT_EQ(message->property("text").toString(), expected);
    EXPECT_TRUE(showsText(row, expected));
    EXPECT_TRUE(showsText(row, QStringLiteral("Firefox")));

    const QRectF text = sceneRect(message);
    const QRectF button = sceneRect(recover);
    const QRectF rowRect = sceneRect(row);
    // Inside the row's text column: right of the icon, left of the buttons, within the row.
    EXPECT_GE(text.left(), sceneRect(icon).right() + 14 - 0.5);
    EXPECT_LE(button.right(), sceneRect(play).left() - 14 + 0.5);
    EXPECT_GE(text.top(), rowRect.top());
    EXPECT_LE(qMax(text.bottom(), button.bottom()), rowRect.bottom());
    // The button right after the sentence, no gap between them.
    EXPECT_NEAR(button.left(), text.right() + 8, 1.0);
    // Neither reaches the meta line below them, which follows them 4 below the taller one,
    // and the row ends its margin under the meta line.
    const double metaTop = sceneRect(meta).top();
    EXPECT_LE(text.bottom(), metaTop);
    EXPECT_LE(button.bottom(), metaTop);
    EXPECT_NEAR(metaTop, qMax(text.bottom(), button.bottom()) + 4, 1.0);
    EXPECT_NEAR(rowRect.bottom(), sceneRect(meta).bottom() + (c.compact ? 8 : 14), 1.0);
    EXPECT_NEAR(qMin(text.top(), button.top()), rowRect.top() + (c.compact ? 8 : 14), 1.0);
    // The sentence is drawn whole in its box (or cut with an ellipsis in the compact form).
    EXPECT_GE(message->height() + 0.5, message->property("contentHeight").toReal());
    EXPECT_LE(message->property("contentWidth").toReal(), message->width() + 0.5);

    const bool fits = expected.size() < 45;
    if (fits) {
        EXPECT_EQ(message->property("lineCount").toInt(), 1) << "a sentence that fits is not wrapped";
        EXPECT_FALSE(message->property("truncated").toBool());
    } else if (c.compact) {
        EXPECT_EQ(message->property("lineCount").toInt(), 1);
        EXPECT_TRUE(message->property("truncated").toBool());
    } else {
        EXPECT_GT(message->property("lineCount").toInt(), 1);
        EXPECT_FALSE(message->property("truncated").toBool());
    }
    if (!fits) {
        // A long sentence takes all the room the button leaves it.
        EXPECT_NEAR(button.right(), sceneRect(play).left() - 14, 1.0 + button.width() / 2);
    }
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

INSTANTIATE_TEST_SUITE_P(Rows, HistoryRowFailureLine,
    testing::Values(FailureLineCase{"NoAnswer", nullptr, false, 700, false, "Le service n'a pas répondu."},
        FailureLineCase{"NoAnswerNarrow", nullptr, false, 420, false, "Le service n'a pas répondu."},
        FailureLineCase{"Timeout", "timeout", false, 700, false, "Le service n'a pas répondu."},
        FailureLineCase{"LongCause", longCause, false, 700, false,
            "Téléchargement du modèle raté : pas de connexion au dépôt de modèles, vérifie ta connexion à "
            "internet. Réessaie dans les réglages."},
        FailureLineCase{"DailyLimitNarrow", "plafond_jour", false, 420, false, nullptr},
        FailureLineCase{
            "RecoveryFailed", nullptr, false, 700, true, "Récupération impossible pour l'instant."},
        FailureLineCase{"LongCauseRecoveryFailed", longCause, false, 520, true,
            "Récupération impossible pour l'instant."},
        FailureLineCase{"CompactNoAnswer", nullptr, true, 600, false, "Le service n'a pas répondu."},
        FailureLineCase{"CompactLongCause", longCause, true, 600, false,
            "Téléchargement du modèle raté : pas de connexion au dépôt de modèles, vérifie ta connexion à "
            "internet. Réessaie dans les réglages."},
        FailureLineCase{"CompactDailyLimit", "plafond_jour", true, 420, false, nullptr},
        FailureLineCase{
            "CompactRecoveryFailed", nullptr, true, 600, true, "Récupération impossible pour l'instant."}),
    test_support::byCaseName);

// Resting the pointer on a row's application icon shows the application's name beside it.
TEST(HistoryPage, TheApplicationIconTellsItsName)
{
    Dictation d = historyTest::record(QStringLiteral("Bonjour"), QDateTime::currentDateTimeUtc());
    d.appName = QStringLiteral("Thunderbird");
    Store store(QList<Dictation>{d}, QSet<QString>{});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *row = loader.load(
        QStringLiteral("DictationRow"), rowOf(&store, d, false), {600, 300}, ViewLoader::Sizing::Width);
    ASSERT_NE(row, nullptr) << loader.warningText();
    QQuickItem *window = loader.window().contentItem();
    const auto named = [&] { return textsShowing(window, QStringLiteral("Thunderbird")).size(); };
    ASSERT_EQ(named(), 1) << "the meta line only";

    QQuickItem *icon = test_support::shownNamed(row, QStringLiteral("appIcon"));
    ASSERT_NE(icon, nullptr);
    QTest::mouseMove(&loader.window(), icon->mapToScene(QPointF(13, 13)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return named() == 2; }, 3000)) << "no tooltip on the icon";

    // Off the icon it goes.
    QTest::mouseMove(&loader.window(), QPoint(590, 290));
    EXPECT_TRUE(QTest::qWaitFor([&] { return named() == 1; }, 3000));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// An application with no desktop entry and no icon of its own (a program such as sox; Parlio
// itself, whose field the tutorial's practice writes in) shows the desktop's generic
// application icon, never an empty slot, on the history's rows and the home page's, whatever
// theme Qt names: none offscreen, or on X11 without a desktop its own fallback, hicolor,
// which holds no generic icons.
class EveryRowHasAnIcon : public ::testing::TestWithParam<const char *> { };

TEST_P(EveryRowHasAnIcon, EvenForAnApplicationWithoutAnIconOfItsOwn)
{
    const QString themeBefore = QIcon::themeName();
    const auto putBack = qScopeGuard([themeBefore] { QIcon::setThemeName(themeBefore); });
    QIcon::setThemeName(QString::fromUtf8(GetParam()));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation sox = historyTest::record(QStringLiteral("Bonjour"), now.addSecs(-60));
    sox.appName = QStringLiteral("sox");
    sox.appPath = QStringLiteral("/usr/bin/sox");
    Dictation practice = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("practice.m4a"));
    practice.appName = QStringLiteral("Parlio");
    practice.appPath = QCoreApplication::applicationFilePath();
    Store store(QList<Dictation>{practice, sox}, QSet<QString>{});
    for (const Dictation &d : {sox, practice}) {
        for (const bool compact : {false, true}) {
            SCOPED_TRACE(d.appPath.toStdString() + (compact ? " on the home page" : " in the history"));
            ViewLoader loader({QStringLiteral("Parlio.Pages")});
            QQuickItem *row = loader.load(QStringLiteral("DictationRow"), rowOf(&store, d, compact),
                {600, 300}, ViewLoader::Sizing::Width);
            ASSERT_NE(row, nullptr) << loader.warningText();
            QQuickItem *icon = test_support::shownNamed(row, QStringLiteral("appIcon"));
            ASSERT_NE(icon, nullptr);
            QQuickItem *image = test_support::named(icon, QStringLiteral("image"));
            ASSERT_NE(image, nullptr);
            EXPECT_TRUE(test_support::isShown(image));
            EXPECT_TRUE(image->property("hasImage").toBool()) << "an empty slot";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(QtThemes, EveryRowHasAnIcon, ::testing::Values("", "hicolor"),
    [](const auto &info) { return std::string(*info.param ? info.param : "none"); });

// The home page's one-line text can be selected with the mouse, as the list's can, and is
// still cut with an ellipsis when it is too long.
TEST(HistoryPage, TheCompactRowsTextCanBeSelected)
{
    Dictation d = historyTest::record(
        QStringLiteral("Bonjour à toutes et à tous, merci d'être venus si nombreux ce matin pour la "
                       "présentation du nouveau catalogue de printemps."),
        QDateTime::currentDateTimeUtc());
    Store store(QList<Dictation>{d}, QSet<QString>{});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *row = loader.load(
        QStringLiteral("DictationRow"), rowOf(&store, d, true), {500, 300}, ViewLoader::Sizing::Width);
    ASSERT_NE(row, nullptr) << loader.warningText();
    QQuickItem *line = test_support::shownNamed(row, QStringLiteral("compactLine"));
    QQuickItem *text = test_support::shownNamed(row, QStringLiteral("compactText"));
    ASSERT_TRUE(line && text);
    EXPECT_TRUE(line->property("truncated").toBool());
    EXPECT_EQ(line->property("lineCount").toInt(), 1);
    EXPECT_LE(sceneRect(text).right(), sceneRect(row).right());

    const QPointF start = text->mapToScene(QPointF(2, text->height() / 2));
    const QPointF end = text->mapToScene(QPointF(120, text->height() / 2));
    QTest::mousePress(&loader.window(), Qt::LeftButton, Qt::NoModifier, start.toPoint());
    QTest::mouseMove(&loader.window(), ((start + end) / 2).toPoint());
    QTest::mouseMove(&loader.window(), end.toPoint());
    QTest::mouseRelease(&loader.window(), Qt::LeftButton, Qt::NoModifier, end.toPoint());
    loader.settle();
    const QString selected = text->property("selectedText").toString();
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_TRUE(d.text.startsWith(selected)) << selected.toStdString();
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST(HistoryPage, ADeletedRowLeavesTheList)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation one = historyTest::record(QStringLiteral("Premier"), now.addSecs(-60));
    Dictation two = historyTest::record(QStringLiteral("Second"), now.addSecs(-30));
    Store store(QList<Dictation>{two, one}, QSet<QString>{});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(showsText(page, QStringLiteral("Second")));

    store.remove(two.id);

    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsText(page, QStringLiteral("Second")); }));
    EXPECT_TRUE(showsText(page, QStringLiteral("Premier")));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// The keyboard alone reaches the search field, then every button of the rows, newest row first
// and each row's in reading order (Shift+Tab the same way back); the button it is on draws as
// under the pointer with its ring, and Space or Return presses it.
TEST(HistoryPage, TabReachesEachRowsButtonsAndKeysPressThem)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation plain = historyTest::record(QStringLiteral("Bonjour à tous"), now.addSecs(-60));
    plain.audio = QStringLiteral("plain.m4a");
    Dictation failed = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("failed.m4a"));
    Store store(QList<Dictation>{failed, plain},
        QSet<QString>{QStringLiteral("plain.m4a"), QStringLiteral("failed.m4a")});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(page, nullptr) << loader.warningText();
    ASSERT_TRUE(loader.activate());

    QQuickItem *recover = test_support::shownNamed(page, QStringLiteral("recoverButton"));
    const QList<QQuickItem *> plays = allShownNamed(page, QStringLiteral("playButton"));
    const QList<QQuickItem *> copies = allShownNamed(page, QStringLiteral("copyButton"));
    const QList<QQuickItem *> deletes = allShownNamed(page, QStringLiteral("deleteButton"));
    ASSERT_TRUE(recover);
    ASSERT_EQ(plays.size(), 2);
    ASSERT_EQ(copies.size(), 1);
    ASSERT_EQ(deletes.size(), 2);
    QQuickItem *search = test_support::named(page, QStringLiteral("searchInput"));
    ASSERT_TRUE(search);
    // The failed dictation is the newest: its recover, play and delete buttons, then the other's.
    const QList<QQuickItem *> order{search, recover, plays[0], deletes[0], plays[1], copies[0], deletes[1]};
    const auto focused = [&] { return loader.window().activeFocusItem(); };
    // Tab (or Shift+Tab) on until `target` has the keyboard; false after a round without it.
    const auto tabOnTo = [&](const QQuickItem *target, bool backwards) {
        for (int step = 0; step <= order.size() && focused() != target; ++step)
            loader.keyClick(
                backwards ? Qt::Key_Backtab : Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        return focused() == target;
    };
    for (int step = 0; step < order.size() * 2; ++step) {
        loader.keyClick(Qt::Key_Tab);
        EXPECT_EQ(focused(), order.at(step % order.size())) << "Tab " << step + 1;
    }
    for (int step = order.size() - 2; step >= 0; --step) {
        loader.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), order.at(step)) << "Shift+Tab to stop " << step;
    }

    // On the copy button: drawn lit and ringed; Return copies.
    ASSERT_TRUE(tabOnTo(copies[0], false));
    loader.settle();
    EXPECT_TRUE(copies[0]->property("lit").toBool());
    EXPECT_FALSE(deletes[1]->property("lit").toBool());
    QQuickItem *ring = test_support::named(copies[0], QStringLiteral("focusRing"));
    ASSERT_TRUE(ring);
    EXPECT_TRUE(ring->isVisible());
    EXPECT_FALSE(test_support::named(deletes[1], QStringLiteral("focusRing"))->isVisible());
    loader.keyClick(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return copies[0]->property("icon").toString() == QStringLiteral("checkmark"); }));

    // Space on the older row's play button plays its recording.
    loader.keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(focused(), plays[1]);
    const qsizetype playedBefore = historyTest::recordings().opened.size();
    loader.keyClick(Qt::Key_Space);
    ASSERT_EQ(historyTest::recordings().opened.size(), playedBefore + 1);
    EXPECT_TRUE(historyTest::recordings().opened.last().endsWith(QStringLiteral("plain.m4a")));

    // Return on "Récupérer" starts the recovery (which fails here: no transcription chain).
    ASSERT_TRUE(tabOnTo(recover, true));
    loader.settle();
    EXPECT_TRUE(test_support::named(recover, QStringLiteral("focusRing"))->isVisible());
    loader.keyClick(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsText(page, QStringLiteral("Réessayer")); }));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

// Dictated texts, application names and the user's words are shown as written: a "<b>" in
// them is two characters, not bold.
TEST(HistoryPage, OutsideTextsAreShownAsWritten)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation d = historyTest::record(QStringLiteral("<b>gras</b> <img src=\"x.png\">"), now.addSecs(-60));
    d.appName = QStringLiteral("<b>Mail</b>");
    d.translated = QStringLiteral("<b>en</b><img src=\"http://127.0.0.1:1/x.png\">");
    Store store(QList<Dictation>{d}, QSet<QString>{});
    Prefs::d().setValue(QStringLiteral("vocabulary"), QStringLiteral("<b>Nimbo</b>, Parlio"));
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *history = loader.load(QStringLiteral("HistoryPage"), withStore(&store));
    ASSERT_NE(history, nullptr);
    EXPECT_EQ(test_support::markupReaders(history, QStringLiteral("<b>")), QStringList());
    // The translation's badge shows the stored code upper-cased.
    EXPECT_EQ(test_support::markupReaders(history, QStringLiteral("<B>EN</B>")), QStringList());
    // So is the application's name in the tooltip of its icon.
    QQuickItem *icon = test_support::shownNamed(history, QStringLiteral("appIcon"));
    ASSERT_NE(icon, nullptr);
    QQuickItem *scene = loader.window().contentItem();
    const qsizetype namesBefore = test_support::textsShowing(scene, d.appName).size();
    QTest::mouseMove(
        &loader.window(), icon->mapToScene(QPointF(icon->width() / 2, icon->height() / 2)).toPoint());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return test_support::textsShowing(scene, d.appName).size() == namesBefore + 1; }, 3000));
    EXPECT_EQ(test_support::markupReaders(scene, QStringLiteral("<b>")), QStringList());
    QQuickItem *words = loader.load(QStringLiteral("DictionaryPage"), {});
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(test_support::markupReaders(words, QStringLiteral("<b>")), QStringList());
    EXPECT_EQ(allShownNamed(words, QStringLiteral("chip")).size(), 2);
}

TEST(DictionaryPage, ShowsTheWordsAsChips)
{
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("DictionaryPage"), {});
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(showsText(page, QStringLiteral("Dictionnaire")));
    EXPECT_EQ(allShownNamed(page, QStringLiteral("chip")).size(), 3);
    EXPECT_TRUE(showsText(page, QStringLiteral("Lustrin")));
    const QQuickItem *chip = allShownNamed(page, QStringLiteral("chip")).constFirst();
    EXPECT_GE(page->implicitHeight(), page->mapFromItem(chip, QPointF(0, chip->height())).y());
    EXPECT_TRUE(showsText(page, QStringLiteral("3")));
    EXPECT_FALSE(showsText(
        page, QStringLiteral("Aucun mot pour l'instant. Commence par ton prénom ou le nom de ta boîte.")));
    EXPECT_TRUE(loader.warnings().isEmpty()) << loader.warningText();
}

TEST(DictionaryPage, EmptyListShowsTheInvitation)
{
    Prefs::d().setValue(QStringLiteral("vocabulary"), QString());
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("DictionaryPage"), {});
    ASSERT_NE(page, nullptr);

    EXPECT_TRUE(showsText(
        page, QStringLiteral("Aucun mot pour l'instant. Commence par ton prénom ou le nom de ta boîte.")));
    EXPECT_TRUE(allShownNamed(page, QStringLiteral("chip")).isEmpty());
    EXPECT_TRUE(allShownNamed(page, QStringLiteral("wordCount")).isEmpty());
}

} // namespace
