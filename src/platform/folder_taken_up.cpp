#include "platform/folder_taken_up.h"

namespace platform::folders {

TakenUp &TakenUp::shared()
{
    // Never destroyed: writer threads may still judge a folder while statics go at exit.
    static auto *const instance = new TakenUp;
    return *instance;
}

void TakenUp::followFilesOf(Root root, QObject *context, std::function<void()> writeAll)
{
    const auto ifOurs = [root, writeAll = std::move(writeAll)](Root told) {
        if (told == root)
            writeAll();
    };
    connect(&shared(), &TakenUp::folderTakenUp, context, ifOurs, Qt::QueuedConnection);
    connect(&shared(), &TakenUp::folderGone, context, ifOurs, Qt::QueuedConnection);
}

void TakenUp::tellTakenUp(Root root)
{
    ++told_;
    Q_EMIT folderTakenUp(root);
}

void TakenUp::tellGone(Root root)
{
    ++told_;
    Q_EMIT folderGone(root);
}

} // namespace platform::folders
