#pragma once

#include <QColor>
#include <QString>

#include <array>

// The applications of the demonstration records: Linux applications the application-kind
// table knows, each by its name and desktop entry as the window in front reports them, and
// the colour of the icon the screen generator draws for it.
namespace checks::demo_apps {

struct App {
    const char *name;
    const char *entry;
    QRgb colour;
};

inline constexpr App mail{"Thunderbird", "/usr/share/applications/thunderbird.desktop", 0xff4f5bd5};
inline constexpr App messages{"Signal", "/usr/share/applications/signal-desktop.desktop", 0xff3a76f0};
inline constexpr App browser{"Firefox", "/usr/share/applications/firefox.desktop", 0xffe66000};
inline constexpr App notes{"Notes", "/usr/share/applications/org.gnome.Notes.desktop", 0xffe5a50a};
inline constexpr App writer{
    "LibreOffice Writer", "/usr/share/applications/libreoffice-writer.desktop", 0xff2a7ab0};

// The call application of the demonstration meetings.
inline constexpr App discord{"Discord", "/usr/share/applications/discord.desktop", 0xff5865f2};

inline constexpr std::array<App, 6> all{mail, messages, browser, notes, writer, discord};

} // namespace checks::demo_apps
