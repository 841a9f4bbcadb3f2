// The desktop's meeting microphone opens on a pool thread: a device that is slow to open
// leaves the main thread's event loop turning, and the settings are read and written on the
// main thread only.
#include "meeting/meeting_microphone.h"
#include "platform/audio_capture.h"
#include "platform/audio_sources.h"
#include "platform/folders.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include "fakes/fake_audio_capture.h"
#include "fakes/fake_audio_sources.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

using fakes::FakeAudioCaptureSources;
using fakes::FakeAudioSources;

// The kept microphone identifier, or an empty text when none is kept.
QString micUid()
{
    return Prefs::d().text(QStringLiteral("micUID")).value_or(QString());
}

// Each test gets fake sources, with a capture whose opening blocks the calling thread until
// `released` is set.
class MeetingMicrophoneDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chosen microphone is listed under another identifier than the one kept: it is
        // found by its name.
        auto server = std::make_unique<FakeAudioSources>();
        // Device 1 is listed as "usb-2" while the preferences keep "usb-1", so only the name
        // "Yeti" links them.
        server->list.append(FakeAudioSources::mic(1, QStringLiteral("usb-2"), QStringLiteral("Yeti")));
        server->defaultName = QStringLiteral("usb-2");
        platform::AudioSources::install(std::move(server));
        auto capture = std::make_unique<FakeAudioCaptureSources>();
        capture->working.insert(1);
        // Records which thread ran the opening and sets `entered`, then spins; this spin is the
        // slow device.
        capture->onOpen = [this](quint32) {
            openedOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            entered = true;
            while (!released)
                QThread::msleep(2);
        };
        platform::AudioCaptureSources::install(std::move(capture));
        Prefs::d().setValue(QStringLiteral("micUID"), QStringLiteral("usb-1"));
        Prefs::d().setValue(QStringLiteral("micName"), QStringLiteral("Yeti"));
    }
    // Releasing here keeps a blocked opening from spinning forever after an assertion has ended
    // the test early.
    void TearDown() override { released = true; }

    // Starts the opening; its end comes back through the main thread's event loop.
    QCoro::Task<> startOpening()
    {
        const QString path = platform::folders::privateTempDir() + QStringLiteral("/reunion-micro.m4a");
        QCoro::Task<std::unique_ptr<MeetingMicrophone>> opening = MeetingMicrophone::device()(path);
        mic = co_await std::move(opening);
        done = true;
    }

    // These three are atomic because the opening's thread writes them while the main thread reads
    // them; `openedOnMainThread` starts true, so it only reads false once an opening has run off
    // the main thread.
    std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
    std::atomic<bool> openedOnMainThread{true};
    std::unique_ptr<MeetingMicrophone> mic;
    // Set when the coroutine resumes on the main thread, so it needs no atomic.
    bool done = false;
};

TEST_F(MeetingMicrophoneDeviceTest, ASlowDeviceLeavesTheEventLoopTurningAndTheRenamedChoiceIsKept)
{
    // The timer ticks every 5 ms only while the main event loop turns, so counted beats show it
    // was not blocked.
    int beats = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&beats] { ++beats; });
    beat.start();

    QCoro::Task<> running = startOpening();
    ASSERT_TRUE(QTest::qWaitFor([this] { return entered.load(); }, 5000));
    const int before = beats;
    // Twenty more beats, about 100 ms, must pass while the opening is still blocked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return beats >= before + 20; }, 5000))
        << "the main thread waited on the device";
    EXPECT_FALSE(done);
    EXPECT_FALSE(openedOnMainThread);
    EXPECT_EQ(micUid(), QStringLiteral("usb-1")) << "written only once the microphone opened";

    released = true;
    ASSERT_TRUE(QTest::qWaitFor([this] { return done; }, 5000));
    ASSERT_NE(mic, nullptr);
    EXPECT_FALSE(mic->fellBack());
    EXPECT_EQ(mic->listeningTo(), QStringLiteral("Yeti"));
    // Once opened, the kept identifier becomes the one the device is listed under now.
    EXPECT_EQ(micUid(), QStringLiteral("usb-2"));
    mic->stop();
}

TEST_F(MeetingMicrophoneDeviceTest, AChoiceChangedWhileOpeningIsNotOverwritten)
{
    QCoro::Task<> running = startOpening();
    ASSERT_TRUE(QTest::qWaitFor([this] { return entered.load(); }, 5000));
    // The user clears the choice while the opening is blocked; the finished opening must not write
    // "usb-2" over it.
    Prefs::d().setValue(QStringLiteral("micUID"), QString());
    released = true;
    ASSERT_TRUE(QTest::qWaitFor([this] { return done; }, 5000));
    ASSERT_NE(mic, nullptr);
    EXPECT_EQ(micUid(), QString());
    mic->stop();
}

} // namespace
