/*
 * Tests NimboArt, which looks up named PNG pictures in a list of folders and remembers what it
 * finds. useFoldersForTesting sets that list; given nullopt, it returns to the program's own
 * folders. The tests rely on each such call starting the lookups afresh. They check that the first
 * folder holding a picture wins, that results are remembered for the run, that a file which does
 * not decode is passed over, and that nothing is read from the working folder.
 */
#include "look/nimbo_art.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using look::NimboArt;

namespace {

// mkpath makes nested folders such as assets/divade/ exist first. An ASSERT failing here returns
// from this helper only, and the calling test goes on.
void writePicture(const QString &path, QColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path, "PNG"));
}

class NimboArtFolders : public ::testing::Test {
protected:
    // Puts the default folders back after each test, so no test leaves its temporary folders in
    // the search list.
    ~NimboArtFolders() override { NimboArt::useFoldersForTesting(std::nullopt); }
    // Two temporary folders, removed when the fixture ends. Their order in the list decides which
    // copy wins.
    QTemporaryDir first;
    QTemporaryDir second;
};

TEST_F(NimboArtFolders, WithoutPicturesThereIsNone)
{
    NimboArt::useFoldersForTesting(QStringList{first.path(), second.path()});
    EXPECT_FALSE(NimboArt::night());
    EXPECT_FALSE(NimboArt::day());
    EXPECT_FALSE(NimboArt::forAppearance(true));
}

TEST_F(NimboArtFolders, TheFirstFolderHoldingThePictureWins)
{
    // nimbo-nuit exists only in the second folder, so it is found there. nimbo-jour exists in
    // both, so the green copy in the first folder wins over the blue one.
    writePicture(second.filePath(QStringLiteral("nimbo-nuit.png")), Qt::red);
    writePicture(first.filePath(QStringLiteral("nimbo-jour.png")), Qt::green);
    writePicture(second.filePath(QStringLiteral("nimbo-jour.png")), Qt::blue);
    NimboArt::useFoldersForTesting(QStringList{first.path(), second.path()});
    ASSERT_TRUE(NimboArt::night());
    EXPECT_EQ(NimboArt::night()->pixelColor(0, 0), QColor(Qt::red));
    ASSERT_TRUE(NimboArt::day());
    EXPECT_EQ(NimboArt::day()->pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(NimboArt::forAppearance(false)->pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(NimboArtFolders, EachPictureIsLookedUpOnce)
{
    NimboArt::useFoldersForTesting(QStringList{first.path()});
    // The lookup happens here, before the file exists. From then on, the miss is remembered for
    // the rest of the run.
    EXPECT_FALSE(NimboArt::night());
    writePicture(first.filePath(QStringLiteral("nimbo-nuit.png")), Qt::red);
    EXPECT_FALSE(NimboArt::night()) << "a missing picture stays missing for the run";
    writePicture(first.filePath(QStringLiteral("nimbo-jour.png")), Qt::green);
    ASSERT_TRUE(NimboArt::day());
    QFile::remove(first.filePath(QStringLiteral("nimbo-jour.png")));
    EXPECT_TRUE(NimboArt::day()) << "a loaded picture is kept";
}

TEST_F(NimboArtFolders, AFileThatIsNotAPictureIsSkipped)
{
    // A file with the right name but non-PNG content sits in the first folder. The search must
    // pass over it and return the blue picture from the second folder.
    QFile bad(first.filePath(QStringLiteral("nimbo-jour.png")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a png");
    bad.close();
    writePicture(second.filePath(QStringLiteral("nimbo-jour.png")), Qt::blue);
    // The search folders are not yet set at this point, so the default folders are searched, and
    // they do not include these temporary folders.
    EXPECT_EQ(NimboArt::load(QStringLiteral("nimbo-jour")), std::nullopt)
        << "searches the program's own folders";
    NimboArt::useFoldersForTesting(QStringList{first.path(), second.path()});
    ASSERT_TRUE(NimboArt::load(QStringLiteral("nimbo-jour")));
    EXPECT_EQ(NimboArt::load(QStringLiteral("nimbo-jour"))->pixelColor(0, 0), QColor(Qt::blue));
}

// Puts the picture at several relative places under a folder that becomes the working folder.
// Neither the default folders nor the relative entries "." and "art" may find it.
TEST(NimboArt, NeverReadsTheWorkingFolder)
{
    QTemporaryDir elsewhere;
    writePicture(elsewhere.filePath(QStringLiteral("nimbo-jour.png")), Qt::green);
    writePicture(elsewhere.filePath(QStringLiteral("assets/divade/nimbo-jour.png")), Qt::green);
    writePicture(elsewhere.filePath(QStringLiteral("art/nimbo-jour.png")), Qt::green);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    NimboArt::useFoldersForTesting(std::nullopt);
    const bool found = NimboArt::day().has_value();
    NimboArt::useFoldersForTesting(QStringList{QStringLiteral("."), QStringLiteral("art")});
    const bool foundRelative = NimboArt::load(QStringLiteral("nimbo-jour")).has_value();
    // The working folder and the search list are restored before any check runs.
    QDir::setCurrent(before);
    NimboArt::useFoldersForTesting(std::nullopt);
    EXPECT_FALSE(found);
    EXPECT_FALSE(foundRelative) << "relative folders would be read from the working folder";
    // Every default search folder must be a Qt resource path (leading ':') or an absolute path.
    // Such paths never depend on the working folder.
    for (const QString &folder : NimboArt::searchFolders())
        EXPECT_TRUE(folder.startsWith(u':') || QDir::isAbsolutePath(folder)) << folder.toStdString();
}

} // namespace
