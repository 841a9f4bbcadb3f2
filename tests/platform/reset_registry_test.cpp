/*
 * Tests a process-wide registry of undo actions, each keyed by an owner pointer. record adds an
 * action, forget drops one, and undoAll runs them: the Windows stage first, then the newest first,
 * including any recorded while undoing. SharedSlot records itself when it is filled, and its undo
 * drops the instance it holds, so slots are dropped in reverse order of filling and can be filled
 * again afterwards.
 */
#include "platform/reset_registry.h"
#include "platform/shared_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::resets::Stage;

class ResetRegistry : public ::testing::Test {
protected:
    std::vector<std::string> undone;
    // Only the addresses are used, as four distinct owner keys.
    const char a = 0, b = 0, c = 0, d = 0;

    // A check that failed before its own undoAll() leaves nothing that points into it.
    void TearDown() override
    {
        for (const char *owner : {&a, &b, &c, &d})
            platform::resets::forget(owner);
    }

    auto note(std::string name)
    {
        return [this, name] { undone.push_back(name); };
    }
};

TEST_F(ResetRegistry, UndoesTheWindowsFirstThenTheNewestFirst)
{
    platform::resets::record(&a, note("a"));
    platform::resets::record(&b, note("windows"), Stage::Windows);
    platform::resets::record(&c, note("c"));
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"windows", "c", "a"}));
}

// Recording a again changes neither its place nor its action. b is then the newest, so it runs
// first, and "a again" never runs.
TEST_F(ResetRegistry, ARecordKeepsItsFirstPlaceAndUndo)
{
    platform::resets::record(&a, note("a first"));
    platform::resets::record(&b, note("b"));
    platform::resets::record(&a, note("a again"));
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"b", "a first"}));
}

TEST_F(ResetRegistry, WhatIsMadeWhileUndoingIsUndoneInTheSamePass)
{
    // The record made inside a's undo runs in the same undoAll. The second undoAll then finds
    // nothing, so the log stays at 2.
    platform::resets::record(&a, [this] {
        undone.push_back("a");
        platform::resets::record(&d, note("made by a's undo"));
    });
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"a", "made by a's undo"}));
    platform::resets::undoAll();
    EXPECT_EQ(undone.size(), 2U);
}

TEST_F(ResetRegistry, AForgottenRecordNeverRuns)
{
    platform::resets::record(&a, note("a"));
    platform::resets::record(&b, note("b"));
    platform::resets::forget(&a);
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"b"}));
}

// Tells when it goes, so the order of the drops shows.
struct Service {
    Service(std::vector<std::string> &log, std::string name)
        : log(log)
        , name(std::move(name))
    {
    }
    ~Service() { log.push_back(name); }
    std::vector<std::string> &log;
    std::string name;
};

TEST_F(ResetRegistry, SlotsDropWhatTheyHoldNewestFirstAndMakeItAfresh)
{
    platform::SharedSlot<Service> store;
    platform::SharedSlot<Service> sync; // made later, reads the store: must go first
    // The store is filled first through get, and sync is installed after it. Newest first means
    // sync is dropped before store, and get then builds a new instance.
    store.get([this] { return std::make_unique<Service>(undone, "store"); });
    sync.install(std::make_unique<Service>(undone, "sync"));
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"sync", "store"}));
    EXPECT_FALSE(store.has());
    EXPECT_FALSE(sync.has());
    EXPECT_EQ(store.get([this] { return std::make_unique<Service>(undone, "fresh"); }).name, "fresh");
}

TEST_F(ResetRegistry, AnInstalledInstanceCountsAsMadeWhenInstalled)
{
    platform::SharedSlot<Service> first;
    platform::SharedSlot<Service> second;
    first.install(std::make_unique<Service>(undone, "first, replaced"));
    second.install(std::make_unique<Service>(undone, "second"));
    // Installing again drops the replaced instance at once, so it is logged before undoAll. The
    // slot now counts as newest, so its new instance goes before second.
    first.install(std::make_unique<Service>(undone, "first, installed last"));
    platform::resets::undoAll();
    EXPECT_EQ(undone, (std::vector<std::string>{"first, replaced", "first, installed last", "second"}));
}

TEST_F(ResetRegistry, ASlotThatGoesOrIsEmptiedLeavesNoRecord)
{
    {
        platform::SharedSlot<Service> gone;
        gone.install(std::make_unique<Service>(undone, "gone"));
    }
    platform::SharedSlot<Service> emptied;
    emptied.install(std::make_unique<Service>(undone, "emptied"));
    emptied.install(nullptr);
    platform::SharedSlot<Service> taken;
    taken.install(std::make_unique<Service>(undone, "taken"));
    const std::unique_ptr<Service> kept = taken.take();
    // The gone and emptied instances were logged when dropped, so the log is cleared. kept is
    // still alive, so it is not logged before the check.
    undone.clear();
    platform::resets::undoAll();
    EXPECT_TRUE(undone.empty());
    EXPECT_FALSE(taken.has());
}

} // namespace
