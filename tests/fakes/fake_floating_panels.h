#pragma once

#include "platform/floating_panels.h"

#include <QList>

namespace fakes {

// Records the windows it is asked to float; the primary button is never down; a compositing
// manager runs unless the test says otherwise.
class FakeFloatingPanels final : public platform::FloatingPanels {
public:
    QList<quint64> floated;
    bool composited = true;

    bool primaryButtonDown() override { return false; }
    void makeFloating(quint64 window) override { floated.append(window); }
    bool compositing() override { return composited; }
};

} // namespace fakes
