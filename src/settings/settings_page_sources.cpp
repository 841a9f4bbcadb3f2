#include "settings/settings_page_sources.h"

#include "platform/accessibility_bus.h"
#include "platform/shared_slot.h"

#include <QPointer>

namespace hub {

namespace {

platform::SharedSlot<SettingsSources> slot;
std::function<QList<InputDevice>()> inputLister;
DesktopSettingsSources::InputFetcher inputFetcher;
QPointer<UpdateStatus> registeredUpdater;
QPointer<LocalWhisper> registeredWhisper;

} // namespace

SettingsSources &SettingsSources::shared()
{
    return slot.get([] { return std::make_unique<DesktopSettingsSources>(); });
}

void SettingsSources::install(std::unique_ptr<SettingsSources> sources)
{
    slot.install(std::move(sources));
}

bool DesktopSettingsSources::trusted() const
{
    return platform::AccessibilityBus::shared().isEnabled();
}

QList<InputDevice> DesktopSettingsSources::inputs() const
{
    return inputLister ? inputLister() : QList<InputDevice>();
}

void DesktopSettingsSources::fetchInputs(std::function<void(QList<InputDevice>)> done) const
{
    if (inputFetcher)
        inputFetcher(std::move(done));
    else
        done(inputs());
}

UpdateStatus *DesktopSettingsSources::updater() const
{
    return registeredUpdater;
}

LocalWhisper *DesktopSettingsSources::localWhisper() const
{
    if (registeredWhisper)
        return registeredWhisper;
    return &LocalWhisper::shared();
}

void DesktopSettingsSources::setInputLister(std::function<QList<InputDevice>()> lister)
{
    inputLister = std::move(lister);
}

void DesktopSettingsSources::setInputFetcher(InputFetcher fetcher)
{
    inputFetcher = std::move(fetcher);
}

void DesktopSettingsSources::setUpdater(UpdateStatus *updater)
{
    registeredUpdater = updater;
}

void DesktopSettingsSources::setLocalWhisper(LocalWhisper *model)
{
    registeredWhisper = model;
}

} // namespace hub
