// The four store situations of the statistics check, and the case folders that never
// follow a link out of the folder under test.
#include "checks/stats_check.h"
#include "store/store.h"

#include "stats_check_test_support.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace stats_check_test;

namespace {

// The same root goes through edgeCases twice, so the second run meets whatever the first left in
// the case folders and must still give the same four lines, one per store situation.
TEST(StatsCheckEdgeCases, AllFourPassTwiceAndLeaveTheStoreFolderAsItWas)
{
    const QString root = test_support::tempHome() + QStringLiteral("/copie");
    QDir().mkpath(root);
    // The support folder is set beforehand; the last check holds edgeCases to leaving it at root.
    Store::setSupportDir(root);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int run = 0; run < 2; ++run) {
        const auto [ok, lines] = checks::StatsTest::edgeCases(root, now);
        EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
        ASSERT_EQ(lines.size(), 4);
        // The set-aside file's name only begins with "history-illisible-", so the line is checked
        // by its two ends.
        EXPECT_TRUE(
            lines[0].startsWith(QString::fromUtf8("Historique illisible : mis de côté (history-illisible-")));
        EXPECT_TRUE(
            lines[0].endsWith(QString::fromUtf8(", intact : oui), 1 dictée reprise, 6 mots comptés → ok")));
        EXPECT_EQ(
            lines[1], QString::fromUtf8("Historique qui n'est pas du JSON : mis de côté, repart vide → ok"));
        EXPECT_TRUE(lines[2].endsWith(QString::fromUtf8("carnet gardé, chiffres inchangés → ok")));
        EXPECT_TRUE(lines[3].endsWith(QString::fromUtf8("la dictée revient avec son texte → ok")));
    }
    EXPECT_EQ(Store::supportDir(), root);
}

TEST(StatsCheckEdgeCases, CaseFoldersNeverFollowALink)
{
    const QString home = test_support::tempHome();
    const QString root = home + QStringLiteral("/copie");
    const QString precious = home + QStringLiteral("/precieux");
    QDir().mkpath(root);
    QDir().mkpath(precious + QStringLiteral("/audio"));
    writeAll(precious + QStringLiteral("/history.json"), QByteArrayLiteral("[]"));
    writeAll(precious + QStringLiteral("/audio/une.m4a"), QByteArrayLiteral("son"));
    // One case folder is a link to the precious folder; another is a real folder holding
    // a link to it.
    ASSERT_TRUE(QFile::link(precious, root + QStringLiteral("/essai-purge")));
    QDir().mkpath(root + QStringLiteral("/essai-illisible"));
    ASSERT_TRUE(QFile::link(precious, root + QStringLiteral("/essai-illisible/lien")));
    // Equal snapshots afterwards show the run changed nothing the snapshot records under precious,
    // through either link.
    const auto before = snapshot(precious);

    // The run must still pass with both links in place.
    const auto [ok, lines] = checks::StatsTest::edgeCases(root, QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(ok) << lines.join(u'\n').toStdString();
    EXPECT_EQ(snapshot(precious), before);
    const QFileInfo purgeFolder(root + QStringLiteral("/essai-purge"));
    // The link at essai-purge is replaced, not followed: a real folder with its own history.json
    // takes its place.
    EXPECT_FALSE(purgeFolder.isSymLink());
    EXPECT_TRUE(purgeFolder.isDir());
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/essai-purge/history.json")));
}

} // namespace
