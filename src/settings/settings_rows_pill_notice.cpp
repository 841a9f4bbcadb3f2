#include "settings/settings_rows_pill_notice.h"

#include <QQmlEngine>

namespace hub {

PillNotice &PillNotice::instance()
{
    static PillNotice notice;
    return notice;
}

PillNotice *PillNotice::create(QQmlEngine *, QJSEngine *)
{
    PillNotice *notice = &instance();
    QQmlEngine::setObjectOwnership(notice, QQmlEngine::CppOwnership);
    return notice;
}

} // namespace hub
