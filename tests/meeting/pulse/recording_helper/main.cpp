// Records both sides of a meeting as the meeting notes do, until it is killed: the meeting
// microphone into <folder>/micro.m4a and the other participants into <folder>/son.m4a. Says
// "recording" on standard output once both files have begun.
//   meeting_recording_helper <folder>
#include "meeting/meeting_microphone.h"
#include "meeting/system_audio_capture.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

QCoro::Task<> record(QString folder, std::unique_ptr<MeetingMicrophone> &mic, SystemAudioCapture &capture)
{
    QCoro::Task<std::unique_ptr<MeetingMicrophone>> opening
        = MeetingMicrophone::device()(folder + QStringLiteral("/micro.m4a"));
    mic = co_await std::move(opening);
    if (!mic) {
        std::fputs("no microphone\n", stderr);
        QCoreApplication::exit(3);
        co_return;
    }
    QCoro::Task<bool> starting = capture.start(folder + QStringLiteral("/son.m4a"));
    if (!co_await std::move(starting)) {
        std::fputs("no capture\n", stderr);
        QCoreApplication::exit(4);
        co_return;
    }
    // The participants' file begins with the first sound the output's loopback delivers.
    while (!capture.firstBufferAt()) {
        QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(20));
        co_await std::move(pause);
    }
    std::printf("recording\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    std::unique_ptr<MeetingMicrophone> mic;
    SystemAudioCapture capture;
    QCoro::Task<> recording = record(QString::fromLocal8Bit(argv[1]), mic, capture);
    return app.exec();
}
