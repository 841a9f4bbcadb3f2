#pragma once

#include "platform/system_facts.h"

namespace fakes {

// A system and machine the test names.
class FakeSystemFacts final : public platform::SystemFacts {
public:
    FakeSystemFacts(QString system, QString model)
        : system_(std::move(system))
        , model_(std::move(model))
    {
    }

    QString systemName() const override { return system_; }
    QString machineModel() const override { return model_; }

private:
    QString system_;
    QString model_;
};

} // namespace fakes
