#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;

namespace hub {

// "Parlio.pillChanged": the setting that shows or hides the on-screen pill, or its stored
// place, has just changed. Sent by the general settings and the tutorial after they write
// the setting; the dictation coordinator listens and puts the pill back from the settings.
// It carries nothing: listeners read the current settings themselves. Main thread.
//
// QML: the singleton `PillNotice`, `PillNotice.post()`. Every engine shares one instance: the
// shared one, made on first use, or one a test installed before anything listened.
class PillNotice : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr const char *name = "Parlio.pillChanged";

    // A notice of its own, to install. Its constructor stays private: with a public default
    // constructor Qt would make each engine a notice of its own instead of asking create().
    static std::unique_ptr<PillNotice> make();

    // The shared notice, made on first use; the test main drops it after each test, and with
    // it whatever a test left listening.
    static PillNotice &shared();
    static void install(std::unique_ptr<PillNotice> notice);
    // The QML singleton factory: every engine shares the one instance.
    static PillNotice *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void post() { Q_EMIT pillChanged(); }

Q_SIGNALS:
    void pillChanged();

private:
    PillNotice() = default;
};

} // namespace hub
