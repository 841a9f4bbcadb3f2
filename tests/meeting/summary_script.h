#pragma once

#include "meeting/meeting_processor.h"

#include <QMap>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace meeting_test {

// A relay answered from memory: request n (from 1) fails as `failures` says, every other one
// gets `answer`; pauses are counted and end at once (or are given up with `pausesFail`).
struct SummaryScript {
    QMap<int, RelayFailure> failures;
    QString answer = QStringLiteral(R"({"titre":"essai","resume":[],"decisions":[],"actions":[]})");
    bool pausesFail = false;

    QList<std::pair<QString, QString>> calls; // (instructions, text)
    QList<std::optional<QString>> steps;
    QList<std::chrono::nanoseconds> pauses;

    MeetingProcessor::SummaryOutcome run(const QStringList &lines);
};

// `count` lines of `characters` plain characters each.
QStringList plainLines(int count, int characters);

} // namespace meeting_test
