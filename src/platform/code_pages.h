#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A shared object mapped in this process, told apart by its file and its load address (the
// same file loaded again after an unload is another object).
struct LoadedObject {
    std::string file;
    std::uintptr_t base = 0;

    friend bool operator==(const LoadedObject &, const LoadedObject &) = default;
};

// The shared objects mapped now (the program itself and the kernel's vDSO left out).
std::vector<LoadedObject> loadedObjects();

// Drops from this process's resident memory the pages of `object`'s segments that are never
// written (its code and constants), if it is still mapped; returns the bytes advised. They
// are the file's own pages: the next use reads them again from the page cache, so nothing
// changes but the resident size. For libraries the loader keeps after their last dlclose()
// (those that ask never to be unloaded, or that C++'s unique symbols pin), whose code a
// resting program does not run. Objects with text relocations (their code was written) are
// left alone. Any thread.
std::size_t dropUnwrittenPages(const LoadedObject &object);

} // namespace platform
