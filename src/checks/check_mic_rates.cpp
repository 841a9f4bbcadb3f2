// --micratetest <folder> and --meetingmictest <folder>: the computer's own microphone recorded
// at 44.1 and 48 kHz while another microphone is the system's default input, through the
// dictation recorder (2 s, the output muted half-way) and through the meeting recording (the
// meeting microphone, the other participants and the live microphone, 5 s).
//
// On Linux no client sets a device's hardware rate: the rate tried is the rate the capture
// streams ask of the sound server, which converts; "vu" prints the source's own rate. The
// other microphone is made the server's default source and the saved default put back.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/mic_choice.h"

#include "audio/audio_inputs.h"
#include "audio/capture/device_input.h"
#include "audio/capture/meeting_mic.h"
#include "audio/capture/recorder.h"
#include "audio/relay/relay.h"
#include "audio/system_audio.h"
#include "meeting/live_mic.h"
#include "meeting/live_track.h"
#include "meeting/system_audio_capture.h"
#include "platform/audio_capture.h"
#include "platform/audio_sources.h"
#include "platform/timeline.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <optional>

namespace checks {

namespace {

constexpr double rates[] = {44100, 48000};

QString nameOf(AudioInputs::DeviceId device)
{
    return AudioInputs::string(device, AudioInputs::Property::Name).value_or(QStringLiteral("le micro"));
}

// The source's own rate, as the server runs it; 0 when it cannot be read.
double ownRate(AudioInputs::DeviceId device)
{
    for (const platform::AudioSource &source : platform::AudioSources::shared().sources()) {
        if (source.index == device)
            return source.rate;
    }
    return 0;
}

void makeDefault(const std::optional<QString> &uid)
{
    if (uid && !uid->isEmpty())
        platform::AudioSources::shared().setDefaultSource(*uid);
}

// What both checks find, change and put back.
class RateRun {
public:
    // Prints the refusal and leaves everything as it was when a microphone is missing.
    static std::optional<RateRun> begin(const QString &folder)
    {
        QDir().mkpath(folder);
        const std::optional<AudioInputs::DeviceId> builtIn = AudioInputs::builtInMic();
        const std::optional<AudioInputs::DeviceId> byDefault = AudioInputs::defaultDevice();
        if (!builtIn || !byDefault) {
            printLine(QStringLiteral("pas de micro de l'ordinateur"));
            return std::nullopt;
        }
        return RateRun(*builtIn, *byDefault);
    }

    AudioInputs::DeviceId builtIn() const { return builtIn_; }
    std::optional<AudioInputs::DeviceId> other() const { return other_; }
    QString defaultName() const { return defaultName_; }

    // The built-in microphone becomes the user's choice, as the settings page stores it.
    void chooseBuiltIn() const
    {
        const QString name = nameOf(builtIn_);
        QString uid;
        for (const AudioInputs::Input &input : AudioInputs::list()) {
            if (input.name == name) {
                uid = input.id;
                break;
            }
        }
        SavedMicChoice::choose(uid, name);
    }

    // The rate streams ask from now on, and the other microphone as the default input.
    void tryRate(double rate) const
    {
        platform::AudioCaptureSources::shared().askRate(int(rate));
        if (other_)
            makeDefault(AudioInputs::string(*other_, AudioInputs::Property::Uid));
        spin(0.5);
    }

    void putDefaultBack() const { makeDefault(savedDefault_); }

    // The rate asked, the default input and the user's choice as they were.
    void end()
    {
        platform::AudioCaptureSources::shared().askRate(std::nullopt);
        putDefaultBack();
        saved_.reset();
    }

private:
    RateRun(AudioInputs::DeviceId builtIn, AudioInputs::DeviceId byDefault)
        : builtIn_(builtIn)
        , savedDefault_(AudioInputs::string(byDefault, AudioInputs::Property::Uid))
        , defaultName_(AudioInputs::defaultName())
        , other_(AudioInputs::otherMic(builtIn))
        , saved_(std::make_shared<SavedMicChoice>())
    {
    }

    AudioInputs::DeviceId builtIn_;
    std::optional<QString> savedDefault_;
    QString defaultName_;
    std::optional<AudioInputs::DeviceId> other_;
    std::shared_ptr<SavedMicChoice> saved_;
};

void sayRestored(const RateRun &run)
{
    say({QStringLiteral("remis : entrée"), AudioInputs::defaultName(), QStringLiteral("| taux"),
        QString::asprintf("%.0f", ownRate(run.builtIn()))});
}

// Turns the main loop in 0.1 s steps until `task` is done.
template <typename T> T waitBySpinning(QCoro::Task<T> task)
{
    std::optional<T> result;
    bool done = false;
    auto waiting = [](QCoro::Task<T> running, std::optional<T> *out, bool *over) -> QCoro::Task<> {
        out->emplace(co_await std::move(running));
        *over = true;
    }(std::move(task), &result, &done);
    while (!done)
        spin(0.1);
    return *result;
}

void waitBySpinning(QCoro::Task<> task)
{
    bool done = false;
    auto waiting = [](QCoro::Task<> running, bool *over) -> QCoro::Task<> {
        co_await std::move(running);
        *over = true;
    }(std::move(task), &done);
    while (!done)
        spin(0.1);
}

} // namespace

int micRateCheck(const QString &folder)
{
    std::optional<RateRun> run = RateRun::begin(folder);
    if (!run)
        return 1;
    say({QStringLiteral("entrée par défaut :"), run->defaultName(), QStringLiteral("| micro testé :"),
        nameOf(run->builtIn()), QStringLiteral("| autre micro :"),
        run->other() ? nameOf(*run->other()) : QStringLiteral("aucun")});
    run->chooseBuiltIn();
    for (const double rate : rates) {
        run->tryRate(rate);
        audio::Recorder recorder;
        const bool opened = recorder.start();
        spin(1.0);
        const int before = recorder.framesHeard();
        SystemAudio::mute();
        spin(1.0);
        const int after = recorder.framesHeard();
        SystemAudio::restore();
        recorder.level();
        const double asked = recorder.stop();
        const QString file = recorder.url();
        const qint64 size = QFileInfo(file).size();
        printLine(
            QString::asprintf("%.0f Hz (vu : %.0f) | ouvert : %s | écoute : %s | repli : %s | pic : %.2f | "
                              "%.1f s demandées, %.1f s dans le fichier, %d octets | blocs avant coupure %d, "
                              "après %d",
                rate, ownRate(run->builtIn()), qPrintable(truth(opened)), qPrintable(recorder.listeningTo()),
                qPrintable(truth(recorder.fellBack())), double(recorder.peak()), asked, Relay::duration(file),
                int(size), before, after));
        const QString kept = QDir(folder).filePath(QString::asprintf("%.0f.m4a", rate));
        QFile::remove(kept);
        // A take that did not open has no file of its own: what stands at its place (a
        // folder that kept it from being made) is not the check's to move.
        if (opened)
            QFile::rename(file, kept);
        run->putDefaultBack();
    }
    run->end();
    std::vector<float> energy;
    const std::vector<float> voice
        = audio::DeviceInput::loudestChannel({0, 0.5f, 0, -0.5f, 0, 0.5f}, 2, energy);
    QStringList samples;
    for (const float sample : voice)
        samples.append(number(sample));
    say({QStringLiteral("2 canaux, voix sur le 2e :"), u'[' + samples.join(QStringLiteral(", ")) + u']'});
    sayRestored(*run);
    return 0;
}

int meetingMicCheck(const QString &folder)
{
    std::optional<RateRun> run = RateRun::begin(folder);
    if (!run)
        return 1;
    run->chooseBuiltIn();
    for (const double rate : rates) {
        run->tryRate(rate);
        const QString micFile = QDir(folder).filePath(QString::asprintf("micro-%.0f.m4a", rate));
        const QString othersFile = QDir(folder).filePath(QString::asprintf("autres-%.0f.m4a", rate));
        QFile::remove(micFile);
        std::unique_ptr<audio::MeetingMic> mic
            = audio::MeetingMic::create(micFile, SystemAudioCapture::fileRate);
        if (!mic) {
            printLine(QString::asprintf("%.0f Hz | micro impossible", rate));
            continue;
        }
        SystemAudioCapture others;
        const bool othersStarted = waitBySpinning(others.start(othersFile));

        const double now = double(platform::Timeline::shared().nowMs()) / 1000.0;
        auto track
            = std::make_shared<LiveTrack>(QStringLiteral("Toi"), QStringLiteral("test"), folder, now, 0.08f);
        LiveMic live(track, [](bool opened) { say({QStringLiteral("direct ouvert :"), truth(opened)}); });
        live.start();
        spin(5.0);

        mic->keepAlive(QDateTime::currentDateTimeUtc());
        const bool heard = live.heard();
        const int blocks = mic->blocks();
        live.stop();
        mic->stop();
        waitBySpinning(others.stop());

        printLine(QString::asprintf("%.0f Hz | écoute : %s | repli : %s | blocs : %d | direct entend : %s | "
                                    "fichier micro %.1f s | fichier autres %.1f s | %s",
            rate, qPrintable(mic->listeningTo()), qPrintable(truth(mic->fellBack())), blocks,
            qPrintable(truth(heard)), Relay::duration(micFile), Relay::duration(othersFile),
            qPrintable(othersStarted ? QStringLiteral("autres ok") : others.failure())));
    }
    run->end();
    sayRestored(*run);
    return 0;
}

int runMicRateCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return micRateCheck(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)));
}

int runMeetingMicCheck(CheckStart start)
{
    // Lines appear as the check goes, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return meetingMicCheck(QDir::current().absoluteFilePath(args().arguments().at(start.at + 1)));
}

} // namespace checks
