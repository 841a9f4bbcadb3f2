#include "checks/mic_choice.h"

#include "store/defaults.h"
#include "store/prefs.h"

namespace checks {

namespace {

const QString uidKey = QStringLiteral("micUID");
const QString nameKey = QStringLiteral("micName");

} // namespace

SavedMicChoice::SavedMicChoice()
    : uid_(Prefs::d().text(uidKey).value_or(QString()))
    , name_(Prefs::d().text(nameKey).value_or(QString()))
{
}

SavedMicChoice::~SavedMicChoice()
{
    choose(uid_, name_);
}

void SavedMicChoice::choose(const QString &uid, const QString &name)
{
    Prefs::d().setValue(uidKey, uid);
    Prefs::d().setValue(nameKey, name);
}

} // namespace checks
