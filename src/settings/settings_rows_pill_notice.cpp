/*
 * Keeps the one PillNotice in a shared slot, made by make() on first use unless install() put one
 * there first; create() gives every QML engine that same instance.
 */
#include "settings/settings_rows_pill_notice.h"

#include "platform/shared_slot.h"

#include <QQmlEngine>

namespace hub {

namespace {
platform::SharedSlot<PillNotice> pillNoticeSlot;
}

PillNotice &PillNotice::shared()
{
    return pillNoticeSlot.get(make);
}

std::unique_ptr<PillNotice> PillNotice::make()
{
    return std::unique_ptr<PillNotice>(new PillNotice);
}

void PillNotice::install(std::unique_ptr<PillNotice> notice)
{
    pillNoticeSlot.install(std::move(notice));
}

PillNotice *PillNotice::create(QQmlEngine *, QJSEngine *)
{
    PillNotice *notice = &shared();
    // Keeps any engine from deleting the shared notice it was handed.
    QQmlEngine::setObjectOwnership(notice, QQmlEngine::CppOwnership);
    return notice;
}

} // namespace hub
