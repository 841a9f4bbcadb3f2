#pragma once

namespace platform {

// Gives Parlio its Accessibility access back. On this desktop the access is the
// accessibility bus itself, so the repair asks the session to enable it when it is off;
// when it is already on, nothing happens. Main thread; never fails loudly.
class TrustRepair {
public:
    TrustRepair() = delete;

    static void ask();
};

} // namespace platform
