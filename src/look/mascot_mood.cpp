#include "look/mascot_mood.h"

#include <array>
#include <utility>

namespace look {

namespace {

constexpr std::array<std::pair<NimboMood, const char16_t *>, 4> names{{
    {NimboMood::content, u"content"},
    {NimboMood::inquiet, u"inquiet"},
    {NimboMood::endormi, u"endormi"},
    {NimboMood::fier, u"fier"},
}};

} // namespace

QString nimboMoodName(NimboMood mood)
{
    for (const auto &[each, name] : names) {
        if (each == mood)
            return QString::fromUtf16(name);
    }
    return {};
}

std::optional<NimboMood> nimboMoodNamed(const QString &name)
{
    for (const auto &[mood, each] : names) {
        if (name == QStringView(each))
            return mood;
    }
    return std::nullopt;
}

} // namespace look
