#pragma once

#include <QUrl>

#include <memory>

namespace platform {

// Hands an address to the desktop: web pages to the browser, mailto to the mail program.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    // False when the desktop could not be asked.
    virtual bool open(const QUrl &url) = 0;

    static UrlOpener &shared();
    static void install(std::unique_ptr<UrlOpener> opener);
};

// Runs xdg-open, detached, with the fully encoded address as its one argument.
class XdgUrlOpener final : public UrlOpener {
public:
    bool open(const QUrl &url) override;
};

} // namespace platform
