/*
 * Ties the windows' quit offer to the status area and tells the user, once per run, that Parlio
 * still runs when the last titled window closes with no tray icon seen.
 */
#include "app/delegate/trayless_quit.h"

#include "app/delegate/status_area.h"
#include "hub/types/quit_offer.h"
#include "hub/window_presence.h"

TraylessQuit::TraylessQuit(
    StatusArea &area, hub::QuitOffer &offer, hub::WindowPresence &presence, Tell tell, QObject *parent)
    : QObject(parent)
    , area_(area)
    , offer_(offer)
    , presence_(presence)
    , tell_(std::move(tell))
{
    connect(&area_, &StatusArea::shownChanged, this, &TraylessQuit::followStatusArea);
    connect(&presence_, &hub::WindowPresence::regularChanged, this, &TraylessQuit::lastWindowClosed);
    followStatusArea();
}

QString TraylessQuit::stillRunningNotice()
{
    return QStringLiteral(
        "Parlio tourne toujours : relance-le pour rouvrir la fenêtre, puis Ctrl+Q pour quitter.");
}

void TraylessQuit::followStatusArea()
{
    // The offer is set again on every change of the area, and is shown exactly while no icon is.
    offer_.setShown(!area_.shown());
}

void TraylessQuit::lastWindowClosed()
{
    // Leaving the regular state is the last titled window closing.
    if (presence_.regular() || area_.shown() || told_)
        return;
    // A missing tell_ counts as not told, just like a false answer.
    told_ = tell_ && tell_(stillRunningNotice());
}
