/*
 * Lists every page field that is stored as it is, each with its store key, its kind and its store,
 * and finds one by its field name. The page's store method relies on this table to check the type
 * of a value and to write it.
 */
#include "settings/settings_page_keys.h"

#include "store/prefs.h"

namespace hub {

store::Defaults &PageSetting::defaults() const
{
    return standardStore ? Prefs::standard() : Prefs::d();
}

const QList<PageSetting> &pageSettings()
{
    using K = PageSetting::Kind;
    // Built once on first use and kept for the life of the process; a lookup takes the first entry
    // whose field matches.
    static const QList<PageSetting> settings{
        {QStringLiteral("language"), QStringLiteral("language"), K::text},
        {QStringLiteral("cleanupLevel"), QStringLiteral("cleanupLevel"), K::text},
        {QStringLiteral("muteDictating"), QStringLiteral("muteWhileDictating"), K::boolean},
        {QStringLiteral("pill"), QStringLiteral("showPill"), K::boolean},
        {QStringLiteral("translate"), QStringLiteral("translateTo"), K::text},
        {QStringLiteral("detect"), QStringLiteral("meetingDetect"), K::boolean, true},
        {QStringLiteral("liveText"), QStringLiteral("meetingLiveText"), K::boolean},
        {QStringLiteral("whisper"), QStringLiteral("whisperMode"), K::boolean},
        {QStringLiteral("learn"), QStringLiteral("learnWords"), K::boolean},
        {QStringLiteral("readScreen"), QStringLiteral("screenNames"), K::boolean},
        {QStringLiteral("localMode"), QStringLiteral("localTranscription"), K::boolean},
        {QStringLiteral("micUID"), QStringLiteral("micUID"), K::text},
    };
    return settings;
}

std::optional<PageSetting> pageSetting(const QString &field)
{
    for (const PageSetting &setting : pageSettings()) {
        if (setting.field == field)
            return setting;
    }
    // An unknown field gives nothing, and the page's store then refuses the write.
    return std::nullopt;
}

} // namespace hub
