#pragma once

#include <QString>

#include <optional>

namespace look {

// The four faces Nimbo can make, in their fixed order.
enum class NimboMood {
    content, // happy
    inquiet, // worried
    endormi, // asleep
    fier, // proud
};

// The mood's own name ("content", "inquiet", "endormi", "fier"): how views and the screen
// generator name a mood in QML and on the command line.
QString nimboMoodName(NimboMood mood);
std::optional<NimboMood> nimboMoodNamed(const QString &name);

} // namespace look
