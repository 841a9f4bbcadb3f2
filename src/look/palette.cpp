#include "look/palette.h"

#include "look/appearance.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml/qqml.h>

namespace look {

namespace {

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}
QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}
QColor black(double alpha)
{
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

} // namespace

// Each pair is built on first use and kept for the whole run.
#define PARLIO_PAIR(name, night, day)                                                                        \
    const ColorPair &UI::name()                                                                              \
    {                                                                                                        \
        static const ColorPair pair{night, day};                                                             \
        return pair;                                                                                         \
    }

PARLIO_PAIR(bg, rgb(0, 0, 0), rgb(245, 245, 247))
PARLIO_PAIR(sidebar, rgb(20, 20, 23), rgb(236, 236, 239))
PARLIO_PAIR(card, rgb(23, 23, 26), rgb(255, 255, 255))
PARLIO_PAIR(cardStroke, white(0.08), black(0.06))
PARLIO_PAIR(ink, rgb(245, 245, 247), rgb(29, 29, 31))
PARLIO_PAIR(steel, rgb(168, 168, 174), rgb(90, 90, 96))
PARLIO_PAIR(soft, rgb(161, 161, 166), rgb(110, 110, 115))
PARLIO_PAIR(faint, rgb(110, 110, 115), rgb(142, 142, 147))
PARLIO_PAIR(hairline, white(0.09), black(0.08))
PARLIO_PAIR(bar, rgb(58, 58, 62), rgb(209, 209, 214))
PARLIO_PAIR(accent, rgb(110, 92, 214), rgb(110, 92, 214))
PARLIO_PAIR(onAccent, white(1), white(1))
PARLIO_PAIR(accentText, rgb(180, 168, 255), rgb(110, 92, 214))
PARLIO_PAIR(onInk, rgb(17, 17, 17), rgb(255, 255, 255))
PARLIO_PAIR(matcha, rgb(48, 209, 88), rgb(36, 138, 61))
PARLIO_PAIR(yuzu, rgb(255, 159, 10), rgb(201, 52, 0))
PARLIO_PAIR(sakura, rgb(255, 105, 97), rgb(196, 48, 43))

#undef PARLIO_PAIR

const ColorPair &UI::ramune()
{
    return soft();
}

ColorPair UI::tint(double alpha)
{
    return {white(alpha), black(0.7 * alpha)};
}

UIAttached *UI::qmlAttachedProperties(QObject *object)
{
    return new UIAttached(object);
}

UIAttached::UIAttached(QObject *target)
    : QObject(target)
    , appearance_(Appearance::attachedTo(target, true))
    , target_(target)
{
    if (appearance_)
        connect(appearance_, &AppearanceAttached::darkChanged, this, &UIAttached::paletteChanged);
}

bool UIAttached::dark() const
{
    return appearance_ ? appearance_->dark() : Theme::appDark();
}

QJSValue UIAttached::tintFunction() const
{
    QJSValue &function = dark() ? nightTint_ : dayTint_;
    if (function.isCallable())
        return function;
    QJSEngine *engine = target_ ? qmlEngine(target_) : nullptr;
    if (!engine)
        return {};
    // Same values as UI::tint(); Qt.rgba takes components from 0 to 1.
    function
        = engine->evaluate(dark() ? QStringLiteral("(function (a) { return Qt.rgba(1, 1, 1, a) })")
                                  : QStringLiteral("(function (a) { return Qt.rgba(0, 0, 0, 0.7 * a) })"));
    return function;
}

} // namespace look
