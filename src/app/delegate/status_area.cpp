#include "app/delegate/status_area.h"

#include "platform/shared_slot.h"
#include "platform/status_notifier_hosts.h"

#include <QGuiApplication>
#include <QSystemTrayIcon>

namespace {

platform::SharedSlot<StatusArea> statusAreaSlot;

// Qt's X11 layer tells when an XEmbed tray manager starts or its window goes. It is the
// signal Qt's own tray icon follows; its class (QPlatformNativeInterface, a QObject) is
// declared without its definition outside Qt, hence the cast. Other platforms do not have
// the signal, and nothing is connected there.
void followXEmbedTrays(StatusArea &area)
{
    if (!qGuiApp)
        return;
    auto *native = reinterpret_cast<QObject *>(QGuiApplication::platformNativeInterface());
    if (!native
        || native->metaObject()->indexOfSignal(
               QMetaObject::normalizedSignature("systemTrayWindowChanged(QScreen*)"))
            < 0)
        return;
    QObject::connect(native, SIGNAL(systemTrayWindowChanged(QScreen *)), &area, SLOT(recheck()));
}

} // namespace

StatusArea::StatusArea(Probe probe, QObject *parent)
    : QObject(parent)
    , probe_(std::move(probe))
    , shown_(probe_ && probe_())
{
}

StatusArea &StatusArea::shared()
{
    return statusAreaSlot.get([] { return desktop(); });
}

void StatusArea::install(std::unique_ptr<StatusArea> area)
{
    statusAreaSlot.install(std::move(area));
}

std::unique_ptr<StatusArea> StatusArea::desktop()
{
    auto area = std::make_unique<StatusArea>([] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    auto *hosts = new platform::StatusNotifierHosts(area.get());
    QObject::connect(hosts, &platform::StatusNotifierHosts::changed, area.get(), &StatusArea::recheck);
    followXEmbedTrays(*area);
    return area;
}

void StatusArea::recheck()
{
    const bool shown = probe_ && probe_();
    if (shown == shown_)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}
