#pragma once

#include <QString>

namespace checks {

// The user's microphone choice ("micUID", "micName"), remembered when made and written back
// when it goes: the microphone checks change it device by device, as the settings page
// would, and must leave it as they found it. An absent value comes back as the empty text.
class SavedMicChoice {
public:
    SavedMicChoice();
    ~SavedMicChoice();
    SavedMicChoice(const SavedMicChoice &) = delete;
    SavedMicChoice &operator=(const SavedMicChoice &) = delete;

    // Stores a choice, as the settings page does.
    static void choose(const QString &uid, const QString &name);

private:
    QString uid_;
    QString name_;
};

} // namespace checks
