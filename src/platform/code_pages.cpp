#include "platform/code_pages.h"

#include <algorithm>
#include <utility>

#include <elf.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace platform {

namespace {

bool isLibrary(const dl_phdr_info &info)
{
    // The program's own entry has an empty name; the vDSO's is not a path.
    return info.dlpi_name && info.dlpi_name[0] == '/';
}

// Whether the object's code was written by the loader (text relocations).
bool hasTextRelocations(const dl_phdr_info &info)
{
    for (ElfW(Half) i = 0; i < info.dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info.dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const auto *entry = reinterpret_cast<const ElfW(Dyn) *>(info.dlpi_addr + header.p_vaddr);
        for (; entry->d_tag != DT_NULL; ++entry) {
            if (entry->d_tag == DT_TEXTREL || (entry->d_tag == DT_FLAGS && (entry->d_un.d_val & DF_TEXTREL)))
                return true;
        }
    }
    return false;
}

struct Drop {
    const LoadedObject *object;
    std::size_t bytes = 0;
};

int dropIfSought(dl_phdr_info *info, size_t, void *data)
{
    auto &drop = *static_cast<Drop *>(data);
    if (!isLibrary(*info) || info->dlpi_addr != drop.object->base || drop.object->file != info->dlpi_name)
        return 0;
    if (hasTextRelocations(*info))
        return 1;
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const auto pagesOf = [&](const ElfW(Phdr) & header) {
        const std::uintptr_t at = info->dlpi_addr + header.p_vaddr;
        return std::pair{at & ~(page - 1), (at + header.p_memsz + page - 1) & ~(page - 1)};
    };
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        // A writable segment holds data and the relocated pointers (the part made read-only
        // after relocation too): its pages are the process's own, not the file's.
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) || header.p_memsz == 0)
            continue;
        auto [start, end] = pagesOf(header);
        // A page shared with a writable segment stays.
        for (ElfW(Half) j = 0; j < info->dlpi_phnum; ++j) {
            const ElfW(Phdr) &other = info->dlpi_phdr[j];
            if (other.p_type != PT_LOAD || !(other.p_flags & PF_W))
                continue;
            const auto [wStart, wEnd] = pagesOf(other);
            if (wStart < end && wEnd > start) {
                if (wStart <= start)
                    start = std::min(end, wEnd);
                else
                    end = wStart;
            }
        }
        if (start < end && madvise(reinterpret_cast<void *>(start), end - start, MADV_DONTNEED) == 0)
            drop.bytes += end - start;
    }
    return 1;
}

} // namespace

std::vector<LoadedObject> loadedObjects()
{
    std::vector<LoadedObject> objects;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (isLibrary(*info))
                static_cast<std::vector<LoadedObject> *>(data)->push_back({info->dlpi_name, info->dlpi_addr});
            return 0;
        },
        &objects);
    return objects;
}

std::size_t dropUnwrittenPages(const LoadedObject &object)
{
    // Under the loader's lock: the object cannot be unmapped while its pages are advised.
    Drop drop{&object};
    dl_iterate_phdr(&dropIfSought, &drop);
    return drop.bytes;
}

} // namespace platform
