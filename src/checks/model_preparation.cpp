// The on-device model readied before a check transcribes, with what a person at the console
// wants to know: the download's progress, then whether the model is ready and how fast.
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "audio/local_whisper.h"

#include <QElapsedTimer>

#include <cmath>

namespace checks {

namespace {

// A download may take long; a check that waits longer than this goes on without the model.
constexpr double preparationLimitSeconds = 3600;

} // namespace

QString engineName(bool local)
{
    return local ? QStringLiteral("Whisper sur l'ordinateur") : QStringLiteral("Relais Parlio (en ligne)");
}

QCoro::Task<> prepareLocalWhisper()
{
    LocalWhisper &model = LocalWhisper::shared();
    QElapsedTimer elapsed;
    elapsed.start();

    QObject progress;
    const auto report = [&model] {
        if (model.state() != LocalWhisper::State::Downloading)
            return;
        const int percent = int(std::floor(model.fraction() * 100));
        if (percent % 10 == 0)
            printLine(QStringLiteral("Téléchargement du modèle : %1 %").arg(percent));
    };
    report();
    QObject::connect(&model, &LocalWhisper::stateChanged, &progress, report);
    model.start();
    // Answers as soon as the preparation ends, so that the time printed is the preparation's own.
    co_await model.waitUntilReady(preparationLimitSeconds);
    QObject::disconnect(&model, nullptr, &progress, nullptr);

    switch (model.state()) {
    case LocalWhisper::State::Failed:
        printLine(QStringLiteral("MOTEUR LOCAL : échec (") + model.message()
            + QStringLiteral("), passage en ligne"));
        break;
    case LocalWhisper::State::Ready:
        printLine(QStringLiteral("MOTEUR LOCAL : ") + LocalWhisper::variant() + QStringLiteral(" prêt en ")
            + QString::number(double(elapsed.nsecsElapsed()) / 1e9, 'f', 2)
            + QStringLiteral(" s (chargement ") + QString::number(model.loadSeconds(), 'f', 2)
            + QStringLiteral(" s, ") + QString::number(LocalWhisper::diskSize() / 1000000)
            + QStringLiteral(" Mo sur le disque)"));
        break;
    default:
        printLine(QStringLiteral("MOTEUR LOCAL : pas prêt, passage en ligne"));
        break;
    }
}

} // namespace checks
