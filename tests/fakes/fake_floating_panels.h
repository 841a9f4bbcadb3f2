#pragma once

#include "platform/floating_panels.h"

#include <QList>

namespace fakes {

// Records the windows it is asked to float; the primary button is never down.
class FakeFloatingPanels final : public platform::FloatingPanels {
public:
    QList<quint64> floated;

    bool primaryButtonDown() override { return false; }
    void makeFloating(quint64 window) override { floated.append(window); }
};

} // namespace fakes
