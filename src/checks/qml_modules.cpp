#include "checks/qml_modules.h"

#include <QtQml/qqmlextensionplugin.h>

// Static QML plugins are only linked in when something refers to them; this file does,
// and the entry point calls useQmlModules() so the file itself is always linked.
Q_IMPORT_QML_PLUGIN(Parlio_LookPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_Hub_TypesPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_AccountPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_HubPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_PagesPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_UpdatePlugin)
Q_IMPORT_QML_PLUGIN(Parlio_AppPlugin)
Q_IMPORT_QML_PLUGIN(Parlio_MeetingPlugin)

namespace checks {

void useQmlModules() { }

} // namespace checks
