#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace hub {

// "Parlio.pillChanged": the setting that shows or hides the on-screen pill, or its stored
// place, has just changed. Sent by the general settings and the tutorial after they write
// the setting; the dictation coordinator listens and puts the pill back from the settings.
// It carries nothing: listeners read the current settings themselves. Main thread.
//
// QML: the singleton `PillNotice`, `PillNotice.post()`.
class PillNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr const char *name = "Parlio.pillChanged";

    static PillNotice &instance();
    // The QML singleton factory: every engine shares the one instance.
    static PillNotice *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void post() { Q_EMIT pillChanged(); }

Q_SIGNALS:
    void pillChanged();

private:
    PillNotice() = default;
};

} // namespace hub
