#pragma once

#include <QString>

#include <memory>

namespace platform {

// Shows a file in the desktop's file manager with the file selected ("reveal"). Asks and
// returns at once: the file manager opens its window on its own time.
class FileReveal {
public:
    virtual ~FileReveal() = default;

    virtual void reveal(const QString &path) = 0;

    static FileReveal &shared();
    static void install(std::unique_ptr<FileReveal> reveal);
};

// The file manager's ShowItems (org.freedesktop.FileManager1 on the session bus). Without
// a session bus, or when no file manager answers it, the file's folder is opened instead
// (UrlOpener), which every desktop can do.
class FileManagerReveal final : public FileReveal {
public:
    void reveal(const QString &path) override;
};

} // namespace platform
