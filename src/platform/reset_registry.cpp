#include "platform/reset_registry.h"

#include <QtGlobal>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace platform::resets {

namespace {

struct Record {
    const void *owner = nullptr;
    std::function<void()> undo;
    Stage stage = Stage::Made;
};

struct Registry {
    std::mutex mutex;
    std::vector<Record> records; // oldest first
};

Registry &registry()
{
    // Never destroyed: shared slots forget themselves in their own destructors at exit,
    // after any ordinary static could have gone.
    static Registry *const instance = new Registry;
    return *instance;
}

// The record to undo next, taken out of the list; none when the list is empty.
std::optional<Record> takeNext()
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.records.empty())
        return std::nullopt;
    auto next = std::find_if(r.records.rbegin(), r.records.rend(),
        [](const Record &record) { return record.stage == Stage::Windows; });
    if (next == r.records.rend())
        next = r.records.rbegin();
    Record taken = std::move(*next);
    r.records.erase(std::next(next).base());
    return taken;
}

} // namespace

void record(const void *owner, std::function<void()> undo, Stage stage)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    const bool known = std::any_of(
        r.records.begin(), r.records.end(), [owner](const Record &record) { return record.owner == owner; });
    if (!known)
        r.records.push_back(Record{owner, std::move(undo), stage});
}

void forget(const void *owner)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    std::erase_if(r.records, [owner](const Record &record) { return record.owner == owner; });
}

void undoAll()
{
    // An undo that records itself again would never end: a bound far above any real count
    // of shared things turns that mistake into a clear stop.
    constexpr int bound = 10'000;
    for (int undone = 0; auto next = takeNext(); ++undone) {
        if (undone == bound)
            qFatal("Parlio : an undo keeps recording itself again");
        next->undo();
    }
}

} // namespace platform::resets
