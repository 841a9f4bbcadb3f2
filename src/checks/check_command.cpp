// --commandtest <sentence>…: whether each sentence reads as a spoken command about a
// selection ("SEL") and about a recent copy ("COPIE"). Pure text work; nothing is sent.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"

#include "app/commands/transformer.h"

namespace checks {

int commandCheck(const QStringList &sentences)
{
    for (const QString &sentence : sentences) {
        const QString selection
            = Transformer::looksLikeCommand(sentence, false) ? QStringLiteral("SEL") : QStringLiteral("---");
        const QString copy = Transformer::looksLikeCommand(sentence, true) ? QStringLiteral("COPIE")
                                                                           : QStringLiteral("-----");
        printLine(selection + QLatin1Char(' ') + copy + QStringLiteral("  ") + sentence);
    }
    return 0;
}

int runCommandCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return commandCheck(args().arguments().mid(start.at + 1));
}

} // namespace checks
