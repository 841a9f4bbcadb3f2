#pragma once

#include <functional>

// What the process makes once and keeps for the rest of the run (the shared instances, the
// state and caches of the process-wide objects, the hooks filled in from above) is recorded
// here with the way to undo it, so that one call puts the whole process back as it started.
// The shared test main calls undoAll() after every test and before the next one: no test
// program lists what it must forget, and a service one test installed is never seen by the
// next. The program itself records but never undoes.
//
// Undone newest first, since a service made later may use one made earlier (the statistics
// sync reads the store); the windows go before everything else, as their views hold on to
// whatever they show. Whatever is recorded while undoing (a destructor that makes a shared
// instance again) is undone in the same pass, so nothing made with the finished test's
// folders survives it. Recording is thread-safe; undoAll() runs on the main thread.
namespace platform::resets {

enum class Stage {
    Windows, // undone first
    Made, // undone newest first
};

// Records that `owner` holds something `undo` puts back. Recording an owner already recorded
// keeps its first record and place: what counts is when it was first made.
void record(const void *owner, std::function<void()> undo, Stage stage = Stage::Made);
// `owner` has put itself back (or is going away): its record, if any, goes without running.
void forget(const void *owner);
// Runs and forgets every record. Tests only.
void undoAll();

} // namespace platform::resets
