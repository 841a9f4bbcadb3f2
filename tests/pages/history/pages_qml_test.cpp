// The history and dictionary pages load offscreen without a QML warning and draw what their
// models hold.
#include "history_test_support.h"

#include "store/defaults.h"
#include "store/prefs.h"
#include "store/store.h"

#include "support/markup_check.h"
#include "support/printers.h"
#include "support/views/item_search.h"
#include "support/views/view_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    EXPECT_TRUE(showsText(page, QStringLiteral("Pas de connexion.")));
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

// A failed dictation's row says why it failed, in the words the pill used, however long:
// the sentence wraps inside the row, beside its recover button and above its meta line.
TEST(HistoryPage, AFailedRowKeepsItsCauseInFull)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    Dictation failed = historyTest::failedRecord(now.addSecs(-30), QStringLiteral("failed.m4a"));
    const QString cause
        = QStringLiteral("Téléchargement du modèle raté : pas de connexion au dépôt de "
                         "modèles, vérifie ta connexion à internet. Réessaie dans les réglages");
    failed.failure = cause;
    Store store(QList<Dictation>{failed}, QSet<QString>{QStringLiteral("failed.m4a")});
    ViewLoader loader({QStringLiteral("Parlio.Pages")});
    QQuickItem *page = loader.load(QStringLiteral("HistoryPage"), withStore(&store), {700, 700});
    ASSERT_NE(page, nullptr) << loader.warningText();

    EXPECT_TRUE(showsText(page, cause + u'.'));
    EXPECT_FALSE(showsText(page, QStringLiteral("Le service n'a pas répondu.")));
    QQuickItem *message = test_support::shownNamed(page, QStringLiteral("message"));
    QQuickItem *recover = test_support::shownNamed(page, QStringLiteral("recoverButton"));
    QQuickItem *meta = test_support::shownNamed(page, QStringLiteral("metaLine"));
    ASSERT_TRUE(message && recover && meta);
    EXPECT_GT(message->property("lineCount").toInt(), 1) << "wrapped, not cut or spilling";
    const QRectF text = message->mapRectToScene(QRectF(0, 0, message->width(), message->height()));
    EXPECT_GE(message->height(), message->property("contentHeight").toReal());
    EXPECT_LE(text.right(), recover->mapToScene(QPointF(0, 0)).x());
    EXPECT_LE(text.bottom(), meta->mapToScene(QPointF(0, 0)).y());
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
