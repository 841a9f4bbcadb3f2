#pragma once

#include "audio/local_whisper.h"

#include <QObject>
#include <QtQml/qqml.h>

// The on-device speech model as the QML type `LocalWhisper` of Parlio.Settings, so that the
// dictation section follows a typed model. Views never make one; the program owns it.
struct LocalWhisperForeign {
    Q_GADGET
    QML_FOREIGN(LocalWhisper)
    QML_NAMED_ELEMENT(LocalWhisper)
    QML_UNCREATABLE("The on-device model belongs to the program")
};
