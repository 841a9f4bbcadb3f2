// --cleantest: one hesitant sentence cleaned up at each clean-up level, side by side. The
// user's level is set for each run and put back at the end.
#include "checks/check_app.h"
#include "checks/console.h"
#include "checks/dictation_checks.h"
#include "checks/user_account.h"

#include "audio/transcriber.h"
#include "store/defaults.h"
#include "store/prefs.h"

namespace checks {

QCoro::Task<int> cleanCheck()
{
    co_await startUserAccount();
    const QString remembered = Prefs::cleanupLevel();
    const QString sentence = QStringLiteral("euh je te rappelle demain non pardon lundi matin");
    const QStringList levels{QStringLiteral("none"), QStringLiteral("light"), QStringLiteral("medium")};
    for (const QString &level : levels) {
        Prefs::d().setValue(QStringLiteral("cleanupLevel"), level);
        const Transcriber::Polished polished
            = co_await Transcriber::polishReporting(sentence, AppKind::other, QString());
        printLine(level + QStringLiteral(" -> ") + polished.text + QLatin1Char(' ')
            + polished.notice.value_or(QString()));
    }
    Prefs::d().setValue(QStringLiteral("cleanupLevel"), remembered);
    co_return 0;
}

int runCleanCheck(CheckStart start)
{
    const auto app = makeCheckApp(start.argc, start.argv, CheckDisplay::none);
    return QCoro::waitFor(cleanCheck());
}

} // namespace checks
