#pragma once

#include "platform/machine_id.h"

namespace fakes {

// A machine id the test chooses; empty stands for an unreadable one.
class FakeMachineId final : public platform::MachineId {
public:
    explicit FakeMachineId(QString id = {})
        : id_(std::move(id))
    {
    }
    QString read() const override { return id_; }

private:
    QString id_;
};

} // namespace fakes
