/*
 * Keeps the process-wide settings sources in a shared slot, created on first use as desktop
 * sources unless others were installed. The desktop sources answer from the links handed in, and
 * fall back where a link is missing.
 */
#include "settings/settings_page_sources.h"

#include "platform/accessibility_bus.h"
#include "platform/shared_slot.h"

namespace hub {

namespace {

platform::SharedSlot<SettingsSources> settingsSourcesSlot;

} // namespace

SettingsSources &SettingsSources::shared()
{
    return settingsSourcesSlot.get([] { return std::make_unique<DesktopSettingsSources>(); });
}

void SettingsSources::install(std::unique_ptr<SettingsSources> sources)
{
    settingsSourcesSlot.install(std::move(sources));
}

DesktopSettingsSources::DesktopSettingsSources(Links links)
    : links_(std::move(links))
{
}

bool DesktopSettingsSources::trusted() const
{
    return platform::AccessibilityBus::shared().isEnabled();
}

QList<InputDevice> DesktopSettingsSources::inputs() const
{
    // Without a lister there are no microphones, only an empty list.
    return links_.listInputs ? links_.listInputs() : QList<InputDevice>();
}

void DesktopSettingsSources::fetchInputs(std::function<void(QList<InputDevice>)> done) const
{
    // Without a fetcher, done runs at once on the calling thread with the lister's list.
    if (links_.fetchInputs)
        links_.fetchInputs(std::move(done));
    else
        done(inputs());
}

UpdateStatus *DesktopSettingsSources::updater() const
{
    return links_.updater;
}

LocalWhisper *DesktopSettingsSources::localWhisper() const
{
    // A handed-in model comes first; once it is destroyed, the QPointer reads null and the shared
    // model answers instead.
    if (links_.localWhisper)
        return links_.localWhisper;
    return &LocalWhisper::shared();
}

} // namespace hub
