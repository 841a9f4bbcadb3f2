// --streamtest: where the piece streamer cuts synthetic speech, a piece written as a file of
// the right length, and the names read out of a screen text.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "app/names/screen_names.h"
#include "audio/relay/relay.h"
#include "audio/streamer.h"

#include <QFile>
#include <QSet>

#include <cmath>
#include <cstdlib>

namespace checks {

namespace {

constexpr qint64 earliestCut = 80000; // 5 s

std::vector<float> quiet(size_t count)
{
    return std::vector<float>(count, 0.0005f);
}

std::vector<float> joined(std::initializer_list<std::vector<float>> parts)
{
    std::vector<float> all;
    for (const auto &part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void verdict(bool ok, const QStringList &items)
{
    say(QStringList{ok ? QStringLiteral("OK") : QStringLiteral("ÉCHEC")} + items);
}

} // namespace

int streamCheck()
{
    // 1. A half-second pause at 6 s, after the earliest cut: cut in its middle, 6.25 s.
    const std::vector<float> pauseAtSix = joined({tone(6), quiet(8000), tone(2)});
    const auto cut = Streamer::splitPoint(pauseAtSix, earliestCut, false);
    verdict(cut && std::llabs(*cut - 100000) < 3200,
        {QStringLiteral("coupe dans le silence de 6 s :"),
            cut ? number(double(*cut) / 16000) : QStringLiteral("-1")});

    // 2–3. No pause at all: wait, unless forced.
    const std::vector<float> speech = tone(8);
    verdict(
        !Streamer::splitPoint(speech, earliestCut, false), {QStringLiteral("pas de silence : on attend")});
    verdict(Streamer::splitPoint(speech, earliestCut, true).has_value(),
        {QStringLiteral("pas de silence après 20 s : coupe forcée")});

    // 4. A pause that ends before the earliest cut is no place to cut.
    const std::vector<float> earlyPause = joined({tone(3), quiet(16000), tone(4)});
    verdict(!Streamer::splitPoint(earlyPause, earliestCut, false),
        {QStringLiteral("silence trop tôt (avant 5 s) : ignoré")});

    // 5. The piece file reads back 8.5 s long.
    const auto piece = Streamer::write(pauseAtSix);
    const double seconds = piece ? Relay::duration(*piece) : -1;
    verdict(piece && std::fabs(seconds - 8.5) < 0.2,
        {QStringLiteral("morceau écrit en m4a :"), piece ? number(seconds) : QStringLiteral("-1")});
    // The check measured it; nothing else will read it.
    if (piece)
        QFile::remove(*piece);

    // 6. Names of a chat: sentence openings and known names are not picked; a brand, a
    // letter-digit code and a product name are.
    const QString screen = QStringLiteral(
        "Léonie: salut, tu as vu le retour de Mathis sur ShopNimbo ?\n"
        "Je pense que Camille et Baptiste vont bien. Lundi on appelle Solène pour le S28 et le iPhone15.\n"
        "Le client veut un remboursement.\n"
        "Aurélien");
    const QStringList names
        = ScreenNames::names(screen, {QStringLiteral("Nimbo"), QStringLiteral("Baptiste")});
    const QStringList expected{QStringLiteral("Léonie"), QStringLiteral("Mathis"), QStringLiteral("Camille"),
        QStringLiteral("Solène"), QStringLiteral("Aurélien"), QStringLiteral("ShopNimbo"),
        QStringLiteral("S28"), QStringLiteral("iPhone15")};
    verdict(QSet<QString>(names.begin(), names.end()) == QSet<QString>(expected.begin(), expected.end())
            && names.size() == expected.size(),
        {QStringLiteral("noms de l'écran :"), listLiteral(names)});
    return 0;
}

int runStreamCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return streamCheck();
}

} // namespace checks
