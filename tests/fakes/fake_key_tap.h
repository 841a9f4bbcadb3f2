#pragma once

#include "platform/key_tap.h"

namespace fakes {

// A key listener driven by the test: it records what it was asked to keep from the
// applications, and hands the test's events to its handler.
class FakeKeyTap final : public platform::KeyTap {
public:
    bool canStart = true;
    bool started = false;
    int startCalls = 0;
    QList<platform::KeyGrab> combos;
    QList<quint16> buttons;
    int grabUpdates = 0;
    platform::GrabFailures refuse; // what "another program" holds
    bool capturing = false;
    QString layoutName; // the layout's name for any key

    void setHandler(Handler handler) override { handler_ = std::move(handler); }
    bool start() override
    {
        ++startCalls;
        started = canStart;
        return started;
    }
    bool running() const override { return started; }
    platform::GrabFailures setGrabs(const QList<platform::KeyGrab> &c, const QList<quint16> &b) override
    {
        ++grabUpdates;
        platform::GrabFailures failures;
        combos.clear();
        buttons.clear();
        for (const platform::KeyGrab &grab : c)
            (refuse.combos.contains(grab) ? failures.combos : combos).append(grab);
        for (quint16 button : b)
            (refuse.buttons.contains(button) ? failures.buttons : buttons).append(button);
        return failures;
    }
    void setCapturing(bool on) override { capturing = on; }
    QString keyName(const platform::TapEvent &) const override { return layoutName; }

    // Delivers an event as the desktop would.
    void send(const platform::TapEvent &event)
    {
        if (handler_)
            handler_(event);
    }

private:
    Handler handler_;
};

} // namespace fakes
