// --learntest: which corrected words the learner proposes for seven pasted/edited pairs, and
// the edited passage found between its two anchors. With --ia the relay experiment follows.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "app/names/learner.h"

#include <QCoro/QCoroTask>

namespace checks {

namespace {

// One pasted/edited pair and the words the learner should propose for it, in the order it should
// give them.
struct LearnCase {
    QString pasted;
    QString edited;
    QStringList expected;
};

} // namespace

// Runs the seven pairs through Learner::candidates with the same one-word list {"Nimbo"} as the
// third argument. It then checks Learner::region on a passage between two anchors.
int learnCheck()
{
    const QList<LearnCase> cases{
        {QStringLiteral("Je bosse avec Maxance cette semaine."),
            QStringLiteral("Je bosse avec Maxence cette semaine."), {QStringLiteral("Maxence")}},
        {QStringLiteral("Envoie ça à shop nimbo demain."), QStringLiteral("Envoie ça à ShopNimbo demain."),
            {QStringLiteral("ShopNimbo")}},
        {QStringLiteral("On se voit demain matin."), QStringLiteral("On se voit lundi matin."), {}},
        {QStringLiteral("Le client veut un remboursement."),
            QStringLiteral("Le client veut un remboursement."), {}},
        {QStringLiteral("Appelle Soléne et Maëlis."), QStringLiteral("Appelle Solène et Maëlys."),
            {QStringLiteral("Solène"), QStringLiteral("Maëlys")}},
        {QStringLiteral("Merci pour ton retour."),
            QStringLiteral("Je reviens vers toi plus tard avec tout ce qu'il faut, promis."), {}},
        {QStringLiteral("Je teste avec Nimbo."), QStringLiteral("Je teste avec Nimbo."), {}},
    };
    for (const LearnCase &c : cases) {
        const QStringList found = Learner::candidates(c.pasted, c.edited, {QStringLiteral("Nimbo")});
        // QStringList equality, so a right word in the wrong order or case counts as a mismatch.
        say({verdictWord(found == c.expected),
            QStringLiteral("« ") + c.pasted + QStringLiteral(" » -> « ") + c.edited + QStringLiteral(" » :"),
            listLiteral(found)});
    }

    const QString middle = QStringLiteral("je bosse avec Maxence cette semaine.");
    // The text between "Salut, " and " A+" must come back exactly, including its lower-case first
    // letter and its final full stop.
    const auto region = Learner::region(QStringLiteral("Salut, ") + middle + QStringLiteral(" A+"),
        QStringLiteral("Salut, "), QStringLiteral(" A+"));
    // When no passage is found, "nil" is printed in its place.
    say({verdictWord(region == middle), QStringLiteral("passage retrouvé :"),
        region.value_or(QStringLiteral("nil"))});
    // Returns 0 even after a mismatch: verdicts are only printed.
    return 0;
}

int runLearnCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    const int code = learnCheck();
    // Without --ia, the learner's code is returned; with it, the relay experiment's result
    // replaces it.
    if (!args().has(QStringLiteral("--ia")))
        return code;
    return QCoro::waitFor(relayReachability());
}

} // namespace checks
