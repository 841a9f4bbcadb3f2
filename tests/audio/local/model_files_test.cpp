// Where the on-device model lives: the variant's name, its marker and folder, its size, and
// the hub address a download uses.
#include "audio/local/model_files.h"
#include "audio/local_whisper.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace files = audio::local::model_files;

namespace {

// Creates the parent folders first, meaning everything before the last slash. A failed open fails
// the test through ASSERT_TRUE, which returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ModelFiles : public ::testing::Test {
protected:
    // Environment variables last for the whole test process, so the overrides set by each test are
    // cleared here.
    ~ModelFiles() override
    {
        qunsetenv("PL_WHISPER_VARIANT");
        qunsetenv("PARLIO_MODEL_HUB");
    }
};

TEST_F(ModelFiles, VariantComesFromTheEnvironmentUnlessEmpty)
{
    // With the variable unset or empty, the default variant is used. LocalWhisper::variant() reads
    // the same variable.
    EXPECT_EQ(files::variant(), QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB"));
    qputenv("PL_WHISPER_VARIANT", "");
    EXPECT_EQ(files::variant(), QStringLiteral("openai_whisper-large-v3-v20240930_turbo_632MB"));
    qputenv("PL_WHISPER_VARIANT", "base");
    EXPECT_EQ(LocalWhisper::variant(), QStringLiteral("base"));
}

TEST_F(ModelFiles, OnlyKnownModelNamesBecomeFileNames)
{
    const struct {
        const char *variant;
        std::optional<QString> name;
    } cases[] = {
        {"openai_whisper-large-v3-v20240930_turbo_632MB", QStringLiteral("large-v3-turbo-q5_0")},
        {"base", QStringLiteral("base")},
        {"small.en-q5_1", QStringLiteral("small.en-q5_1")},
        {"large-v3-turbo", QStringLiteral("large-v3-turbo")},
        {"medium-q8_0", QStringLiteral("medium-q8_0")},
        {"../../etc/passwd", std::nullopt},
        {"base/../tiny", std::nullopt},
        {"openai_whisper-base", std::nullopt},
        {"huge", std::nullopt},
        {"", std::nullopt},
    };
    // Only known model names map to file names, and the default variant maps to
    // large-v3-turbo-q5_0. Slashes, .. segments, unknown names and the empty string give none, so
    // none of these variants names a path outside the models folder.
    for (const auto &c : cases)
        EXPECT_EQ(files::modelName(QString::fromUtf8(c.variant)), c.name) << c.variant;
}

TEST_F(ModelFiles, MarkerWithSpacesAndLineBreaksStillFindsTheFolder)
{
    // The marker's text is trimmed before use, so surrounding spaces and a trailing line break
    // still find the folder.
    const QString folder = files::variantDir(QStringLiteral("tiny"));
    writeFile(folder + QStringLiteral("/ggml-tiny.bin"), QByteArray(1000, 'x'));
    writeFile(files::markerPath(QStringLiteral("tiny")), "  " + folder.toUtf8() + " \n");

    EXPECT_EQ(files::installedFolder(QStringLiteral("tiny")), folder);
    EXPECT_EQ(files::installedFile(QStringLiteral("tiny")), folder + QStringLiteral("/ggml-tiny.bin"));
    // The marker is <name>.ok in the models folder, apart from the variant's own folder.
    EXPECT_EQ(files::markerPath(QStringLiteral("tiny")), files::modelsDir() + QStringLiteral("/tiny.ok"));
}

TEST_F(ModelFiles, NoInstallationWithoutAReadableMarkerOrTheModelFile)
{
    const QString tiny = QStringLiteral("tiny");
    const QString folder = files::variantDir(tiny);
    writeFile(folder + QStringLiteral("/ggml-tiny.bin"), QByteArray(10, 'x'));
    EXPECT_EQ(files::installedFolder(tiny), std::nullopt) << "no marker";

    // Text of only whitespace trims to empty, which counts as no marker.
    writeFile(files::markerPath(tiny), "\n  ");
    EXPECT_EQ(files::installedFolder(tiny), std::nullopt) << "empty marker";

    writeFile(files::markerPath(tiny), folder.toUtf8());
    ASSERT_EQ(files::installedFolder(tiny), folder);
    QFile::remove(folder + QStringLiteral("/ggml-tiny.bin"));
    EXPECT_EQ(files::installedFolder(tiny), std::nullopt) << "model file deleted";

    // Another variant's file in the folder is not this variant's model.
    writeFile(folder + QStringLiteral("/ggml-base.bin"), QByteArray(10, 'x'));
    // ggml-base.bin does not count for tiny: the check looks for ggml-<name>.bin.
    EXPECT_EQ(files::installedFolder(tiny), std::nullopt);
}

TEST_F(ModelFiles, DiskSizeAddsTheInstalledFolderFiles)
{
    qputenv("PL_WHISPER_VARIANT", "tiny");
    // Without a marker the size is 0 and the folder is empty.
    EXPECT_EQ(LocalWhisper::diskSize(), 0);
    EXPECT_TRUE(LocalWhisper::installedFolder().isEmpty());

    const QString folder = files::variantDir(QStringLiteral("tiny"));
    writeFile(folder + QStringLiteral("/ggml-tiny.bin"), QByteArray(1000, 'x'));
    writeFile(folder + QStringLiteral("/sub/notes.txt"), QByteArray(24, 'y'));
    ASSERT_TRUE(files::writeMarker(QStringLiteral("tiny"), folder));
    // 1000 + 24 = 1024, so files in subfolders are counted too.
    EXPECT_EQ(LocalWhisper::diskSize(), 1024);
    EXPECT_EQ(LocalWhisper::installedFolder(), folder);
}

// The marker is read again at the next run: it holds the folder's path as the user knows it,
// not this run's name of the data folder it holds open.
TEST_F(ModelFiles, MarkerHoldsThePathTheUserKnowsWithoutALineBreak)
{
    const QString folder = files::variantDir(QStringLiteral("base"));
    ASSERT_TRUE(files::writeMarker(QStringLiteral("base"), folder));
    QFile marker(files::markerPath(QStringLiteral("base")));
    ASSERT_TRUE(marker.open(QIODevice::ReadOnly));
    // The stored text is XDG_DATA_HOME followed by /Parlio/models/<variant>, with no trailing line
    // break.
    EXPECT_EQ(marker.readAll(),
        (qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Parlio/models/base")).toUtf8());
}

TEST_F(ModelFiles, HubAddressFromTheSettingThenTheEnvironmentThenThePublicHub)
{
    // The modelHub setting comes first, then PARLIO_MODEL_HUB, then the public hub. A plain-HTTP
    // loopback address in the setting is returned as it is.
    EXPECT_EQ(files::hubAddress(), QUrl(QStringLiteral("https://huggingface.co")));
    qputenv("PARLIO_MODEL_HUB", "https://mirror.example");
    EXPECT_EQ(files::hubAddress(), QUrl(QStringLiteral("https://mirror.example")));
    Prefs::d().setValue(QStringLiteral("modelHub"), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_EQ(files::hubAddress(), QUrl(QStringLiteral("http://127.0.0.1:9")));
}

TEST_F(ModelFiles, DownloadAddressKeepsTheHubPathPrefix)
{
    // The hub's own path prefix is kept and ggerganov/whisper.cpp/resolve/main/ggml-<name>.bin is
    // appended after it. A trailing slash on the hub is not doubled.
    EXPECT_EQ(files::downloadAddress(QUrl(QStringLiteral("https://huggingface.co")), QStringLiteral("base")),
        QUrl(QStringLiteral("https://huggingface.co/ggerganov/whisper.cpp/resolve/main/ggml-base.bin")));
    EXPECT_EQ(
        files::downloadAddress(QUrl(QStringLiteral("https://mirror.example/hf/")), QStringLiteral("tiny.en")),
        QUrl(
            QStringLiteral("https://mirror.example/hf/ggerganov/whisper.cpp/resolve/main/ggml-tiny.en.bin")));
}

} // namespace
