#pragma once

#include "store/dictation.h"

#include <QCoro/QCoroTask>

class Store;

// A second attempt at a failed or cancelled dictation from its kept recording.
class Recovery {
public:
    Recovery() = delete;

    // Transcribes `d`'s recording again with the installed transcription chain, cleans the
    // text up (translating it into `d.translated`, else the "translateTo" setting), puts it
    // on the clipboard and stores `d` as a successful dictation. False, with the entry left
    // as it was, when `d` has no recording, there is no chain or the transcription fails;
    // false too, with nothing stored or copied, when the entry was deleted meanwhile.
    // While it runs `d.id` is in `store->recovering()`, so the purge leaves the entry alone.
    // Main thread.
    static QCoro::Task<bool> recover(Dictation d, Store *store);
};
