#pragma once

#include "fakes/fake_accessibility.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_desktop_windows.h"
#include "fakes/fake_key_sender.h"
#include "fakes/manual_timeline.h"

#include <QString>

#include <optional>

#include <gtest/gtest.h>

class ClipboardWatch;

// Fake desktop around the real (in-process) clipboard: another application in front, a
// key sender that records, a wall clock and a timeline that move when the test says.
class PasteFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A copy made by the application in front.
    void copy(const QString &text);
    // The target reads the pasted text, as a paste does.
    QString readClipboard();
    // The clipboard's text when it no longer holds a paste item (reading that item would
    // count as the target's read); nothing while it does.
    std::optional<QString> restoredText();
    bool holdsPasteItem();
    void putParlioInFront();

    ClipboardWatch &watch();

    fakes::FakeDesktopWindows *windows = nullptr;
    fakes::FakeKeySender *keys = nullptr;
    fakes::ManualClock clock;
    fakes::ManualTimeline *timeline = nullptr;
    fakes::FakeAccessibility *accessibility = nullptr;
};
