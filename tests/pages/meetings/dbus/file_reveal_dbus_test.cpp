// The reveal of an exported file: the file manager's ShowItems on a private session bus, and
// the folder opened instead when no file manager answers.
#include "platform/file_reveal.h"

#include "fakes/fake_url_opener.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// org.freedesktop.FileManager1 as file managers export it, recording what it was asked.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // The item URIs and startup id from the last ShowItems call, written on the manager's thread.
    QStringList uris;
    QString startupId;

public Q_SLOTS:
    // Q_SCRIPTABLE together with ExportScriptableSlots at registration is what puts this slot on
    // the bus.
    Q_SCRIPTABLE void ShowItems(const QStringList &items, const QString &startup)
    {
        uris = items;
        startupId = startup;
    }
};

class RevealOnABus : public ::testing::Test {
protected:
    // Starts one private session bus for the whole suite; --print-address=1 writes its address on
    // the first line of output, which is then exported so every connection in the process uses
    // this bus. If the daemon fails to start, the address stays empty and every SetUp fails.
    static void SetUpTestSuite()
    {
        daemon_ = new QProcess;
        daemon_->start(QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon_->waitForStarted(5000) && daemon_->waitForReadyRead(5000))
            address_ = QString::fromLatin1(daemon_->readLine().trimmed());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
    }

    static void TearDownTestSuite()
    {
        daemon_->terminate();
        daemon_->waitForFinished(5000);
        delete daemon_;
        daemon_ = nullptr;
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Installs a fake URL opener for the folder fallback, keeping a raw pointer to it while
    // install owns it.
    void SetUp() override
    {
        ASSERT_FALSE(address_.isEmpty()) << "no private session bus";
        auto opener = std::make_unique<fakes::FakeUrlOpener>();
        opener_ = opener.get();
        platform::UrlOpener::install(std::move(opener));
    }

    // Only tests that started a file manager have one to remove; the service and object are
    // unregistered so later tests see no file manager on the bus.
    void TearDown() override
    {
        if (!manager_)
            return;
        QDBusConnection bus(connectionName_);
        bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
        // The deletion is queued to the manager's thread, where the object now lives, before that
        // thread is stopped.
        QMetaObject::invokeMethod(manager_, &QObject::deleteLater);
        managerThread_.quit();
        managerThread_.wait();
        QDBusConnection::disconnectFromBus(connectionName_);
    }

    // The file manager answers on a thread of its own, as another process would.
    FakeFileManager &startFileManager()
    {
        // Registered on the bus first, then moved to its own thread and that thread started, so
        // calls from the bus are handled there.
        manager_ = new FakeFileManager;
        connectionName_ = QStringLiteral("fake-file-manager");
        QDBusConnection bus = QDBusConnection::connectToBus(address_, connectionName_);
        EXPECT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), manager_,
            QDBusConnection::ExportScriptableSlots));
        EXPECT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        manager_->moveToThread(&managerThread_);
        managerThread_.start();
        return *manager_;
    }

    static inline QProcess *daemon_ = nullptr;
    static inline QString address_;
    fakes::FakeUrlOpener *opener_ = nullptr;
    FakeFileManager *manager_ = nullptr;
    QString connectionName_;
    QThread managerThread_;
};

TEST_F(RevealOnABus, TheFileManagerShowsTheFileSelected)
{
    FakeFileManager &manager = startFileManager();
    const QString path = QStringLiteral("/tmp/Réunions/2025-06-03 Budget Q3- revue - compte rendu.md");
    platform::FileManagerReveal().reveal(path);
    // Each poll reads uris with a blocking call on the manager's thread, so the list is never read
    // while the slot writes it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QStringList seen;
            QMetaObject::invokeMethod(
                &manager, [&] { seen = manager.uris; }, Qt::BlockingQueuedConnection);
            return !seen.isEmpty();
        },
        5000));
    QStringList uris;
    QMetaObject::invokeMethod(
        &manager, [&] { uris = manager.uris; }, Qt::BlockingQueuedConnection);
    ASSERT_EQ(uris.size(), 1);
    EXPECT_EQ(QUrl(uris.first()).toLocalFile(), path);
    // The é of the folder name is percent-encoded as UTF-8 in the URI sent over the bus.
    EXPECT_TRUE(uris.first().startsWith(QStringLiteral("file:///tmp/R%C3%A9unions/")));
    // A short wait gives any fallback time to fire; the folder must not open when the file manager
    // answered.
    QTest::qWait(50);
    EXPECT_TRUE(opener_->opened.isEmpty());
}

TEST_F(RevealOnABus, WithoutAFileManagerTheFolderOpens)
{
    // No file manager was started, so nobody owns the FileManager1 name and reveal opens the
    // file's parent folder through the URL opener.
    platform::FileManagerReveal().reveal(QStringLiteral("/tmp/export/compte rendu.md"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opener_->opened.isEmpty(); }, 5000));
    EXPECT_EQ(opener_->opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/export"))});
}

} // namespace

#include "file_reveal_dbus_test.moc"
