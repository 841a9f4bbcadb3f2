// --transformtest <instruction> <text>: one spoken command applied through the relay, as a
// dictation over a selection applies it, with the time it took.
#include "checks/check_app.h"
#include "checks/command_line.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/user_account.h"

#include "app/commands/transformer.h"

#include <QElapsedTimer>

namespace checks {

QCoro::Task<int> transformCheck(QString instruction, QString text)
{
    co_await startUserAccount();
    QElapsedTimer elapsed;
    elapsed.start();
    const auto result = co_await Transformer::apply(std::move(instruction), std::move(text));
    const QString seconds = QStringLiteral("(%1 s)").arg(double(elapsed.elapsed()) / 1000, 0, 'f', 1);
    printLine((result ? *result : QStringLiteral("ÉCHEC")) + QLatin1Char(' ') + seconds);
    co_return 0;
}

int runTransformCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    const QStringList &arguments = args().arguments();
    return QCoro::waitFor(transformCheck(arguments.at(start.at + 1), arguments.at(start.at + 2)));
}

} // namespace checks
