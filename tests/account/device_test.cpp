/*
 * Checks how the device hash is derived. Device::hash reads the installed machine id and
 * fingerprints it as the SHA-256 hex of a fixed prefix followed by the id, giving the same value
 * on later calls. When the id reads empty, a generated uppercase UUID is stored once under
 * deviceFallbackID in the standard preferences and fingerprinted instead. FileMachineId reads the
 * id from the first candidate file that is not blank.
 */
#include "account/device.h"

#include "platform/machine_id.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_machine_id.h"
#include "support/temp_home.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Reference digest computed without Device, as lowercase hex, to compare against.
QString sha256Hex(const QByteArray &input)
{
    return QString::fromLatin1(QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
}

TEST(DeviceTest, HashIsTheFingerprintOfTheMachineId)
{
    platform::MachineId::install(
        std::make_unique<fakes::FakeMachineId>(QStringLiteral("0123456789abcdef0123456789abcdef")));
    const QString hash = Device::hash();
    // 64 lowercase hex digits matching the reference, and a second call returns the same value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch());
    EXPECT_EQ(hash, sha256Hex("parlio-device:0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(Device::hash(), hash);
    // A readable machine id never stores a fallback identifier.
    EXPECT_FALSE(Prefs::standard().contains(QStringLiteral("deviceFallbackID")));
}

TEST(DeviceTest, FingerprintUsesTheIdentifierExactlyAsGiven)
{
    const QString upper = QStringLiteral("8E1F0A2B-1C3D-4E5F-8A9B-0C1D2E3F4A5B");
    EXPECT_EQ(Device::fingerprint(upper), sha256Hex("parlio-device:" + upper.toUtf8()));
    // The identifier is not case-folded: upper and lower spellings of one UUID give different
    // fingerprints.
    EXPECT_NE(Device::fingerprint(upper), Device::fingerprint(upper.toLower()));
}

TEST(DeviceTest, UnreadableMachineIdUsesAFallbackKeptAcrossRuns)
{
    // An empty id from the fake stands for a machine id that cannot be read.
    platform::MachineId::install(std::make_unique<fakes::FakeMachineId>(QString()));
    const QString first = Device::hash();
    const auto stored = Prefs::standard().text(QStringLiteral("deviceFallbackID"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
            .match(*stored)
            .hasMatch());
    // The hash is the fingerprint of the stored fallback, not of the empty id.
    EXPECT_EQ(first, Device::fingerprint(*stored));

    // The next run: settings read from the file again, hash computed again.
    Prefs::resetForTesting();
    Device::resetForTesting();
    // After the preferences are read from disk again, the same fallback is found, so the hash is
    // unchanged.
    EXPECT_EQ(Device::hash(), first);
}

TEST(DeviceTest, FallbackStaysOnTheStandardStoreInDemoMode)
{
    platform::MachineId::install(std::make_unique<fakes::FakeMachineId>(QString()));
    Prefs::useDemoDefaults();
    const QString id = Device::fallbackID();
    EXPECT_EQ(Prefs::standard().text(QStringLiteral("deviceFallbackID")), id);
    // In demo mode Prefs::d() is a separate store; the fallback goes only to the standard store.
    EXPECT_FALSE(Prefs::d().contains(QStringLiteral("deviceFallbackID")));
}

class MachineIdFiles : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = test_support::tempHome() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }
};

TEST_F(MachineIdFiles, FirstNonBlankFileWinsTrimmed)
{
    const QString missing = test_support::tempHome() + QStringLiteral("/missing");
    const QString blank = write(QStringLiteral("blank"), " \n");
    const QString dbus = write(QStringLiteral("dbus"), "  abc123\n");
    // Files are tried in order: a missing file and a blank one are skipped, and surrounding
    // whitespace is trimmed. With no file that is not blank, the result is empty.
    EXPECT_EQ(platform::FileMachineId({missing, blank, dbus}).read(), QStringLiteral("abc123"));
    EXPECT_EQ(platform::FileMachineId({dbus, blank}).read(), QStringLiteral("abc123"));
    EXPECT_EQ(platform::FileMachineId({missing, blank}).read(), QString());
}

} // namespace
