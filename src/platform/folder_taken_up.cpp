#include "platform/folder_taken_up.h"

namespace platform::folders {

TakenUp &TakenUp::shared()
{
    // Never destroyed: writer threads may still judge a folder while statics go at exit.
    static auto *const instance = new TakenUp;
    return *instance;
}

} // namespace platform::folders
