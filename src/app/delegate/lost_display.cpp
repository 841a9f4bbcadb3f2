#include "app/delegate/lost_display.h"

#include "store/file_writer.h"
#include "store/save_trouble.h"

#include <QString>
#include <QtGlobal>

#include <cstdlib>

namespace {

QtMessageHandler shownBefore = nullptr;

void endOnLostDisplay(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt 6 hands back its own default handler when none was installed: never none.
    shownBefore(type, context, message);
    // Qt's words, in its X11 layer (its event loop and its Xlib handler), right before exit(1).
    if (type == QtDebugMsg || type == QtInfoMsg
        || !message.startsWith(QLatin1String("The X11 connection broke")))
        return;
    // The files that could not be written are tried once more, as at a quit; the queued reports
    // of the last writes are left alone, since nothing may run that would draw.
    if (store::SaveTrouble *trouble = store::SaveTrouble::existing())
        trouble->writeFailingOnceMore();
    store::FileWriter::shared().flush();
    std::_Exit(1);
}

} // namespace

void endCleanlyWhenTheDisplayGoes()
{
    shownBefore = qInstallMessageHandler(endOnLostDisplay);
}
