#include "hub/types/quit_offer.h"

namespace hub {

void QuitOffer::setShown(bool shown)
{
    if (shown_ == shown)
        return;
    shown_ = shown;
    Q_EMIT shownChanged();
}

void QuitOffer::quit()
{
    Q_EMIT quitRequested();
}

} // namespace hub
