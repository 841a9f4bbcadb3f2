/*
 * Turns a platform key listener's events into dictation, translation, hands-free and Return
 * actions, and keeps the listener's grabs in step with the stored keys. The listener calls
 * handle() for each event. Outside a capture, handle() reads the keys afresh, follows held
 * modifiers, acts, then resynchronises the grabs. Actions are queued on this object rather than
 * run inside the listener's callback. A capture diverts events to a one-off callback instead. The
 * one shared instance, made on first use with the X11 listener or none, can be installed or taken
 * away.
 */
#include "app/hotkey/hotkey.h"

#include "platform/injected_keys.h"
#include "platform/key_positions.h"
#include "platform/key_sender.h"
#include "platform/shared_slot.h"
#include "platform/x11_key_tap.h"
#include "store/defaults.h"
#include "store/prefs.h"

#include <QGuiApplication>

namespace {

platform::SharedSlot<Hotkey> &slot()
{
    // A function-local static is built on first call, whatever order other statics start in.
    static platform::SharedSlot<Hotkey> instance;
    return instance;
}

// The X11 listener where the application draws on an X11 display; elsewhere (a Wayland
// session, offscreen runs) none, which says why once.
std::unique_ptr<platform::KeyTap> applicationTap()
{
    const QString platform = QGuiApplication::platformName();
    // "xcb" is Qt's platform name for X11.
    if (platform == QStringLiteral("xcb"))
        return std::make_unique<platform::X11KeyTap>();
    return std::make_unique<platform::NoKeyTap>(
        QStringLiteral("l'application n'est pas affichée par X11 (plateforme « %1 »)").arg(platform));
}

const QString handsFreeKey = QStringLiteral("handsFreeHotkey");
const QString enterKey = QStringLiteral("enterHotkey");

bool isHotkeySetting(const QString &key)
{
    // The four settings whose change alters which keys must be grabbed.
    return key == QStringLiteral("hotkeys") || key == QStringLiteral("translateHotkey") || key == handsFreeKey
        || key == enterKey;
}

} // namespace

Hotkey::Hotkey(std::unique_ptr<platform::KeyTap> tap, QObject *parent)
    : QObject(parent)
    , tap_(std::move(tap))
{
    // The handler holds `this`; the destructor clears it so the tap keeps no handler into a
    // destroyed object.
    tap_->setHandler([this](const platform::TapEvent &event) { handle(event); });
}

Hotkey::~Hotkey()
{
    tap_->setHandler(nullptr);
}

Hotkey &Hotkey::shared()
{
    return slot().get([] { return std::make_unique<Hotkey>(applicationTap()); });
}

void Hotkey::install(std::unique_ptr<Hotkey> hotkey)
{
    slot().install(std::move(hotkey));
}

std::unique_ptr<Hotkey> Hotkey::takeShared()
{
    return slot().take();
}

void Hotkey::start()
{
    if (!tap_->running()) {
        // If the tap cannot start, nothing is grabbed and running() stays false.
        if (!tap_->start())
            return;
        // A freshly started tap holds none of the grabs recorded here, so the next sync sends the
        // full set even when it equals the last one.
        grabsKnown_ = false;
    }
    followSettings();
    syncGrabs(keys());
    // A capture asked for before the start is passed on to the tap.
    tap_->setCapturing(bool(capture_));
}

void Hotkey::ensureRunning()
{
    shared().start();
}

void Hotkey::readPending()
{
    tap_->readPending();
}

bool Hotkey::running() const
{
    return tap_->running();
}

QList<HotkeyDef> Hotkey::keys()
{
    QList<HotkeyDef> keys = Prefs::hotkeys();
    // Dictation keys come first, then the translate, hands-free and Return keys when stored; a key
    // stored twice appears twice.
    for (const std::optional<HotkeyDef> &key :
        {Prefs::translateHotkey(), Prefs::storedKey(handsFreeKey), Prefs::storedKey(enterKey)}) {
        if (key)
            keys.append(*key);
    }
    return keys;
}

Hotkey::Answer Hotkey::handle(const platform::TapEvent &event)
{
    if (capture_)
        return handleCapture(event);
    // The keys are read for every event, so a key changed in the settings acts from the next event
    // on.
    const QList<HotkeyDef> current = keys();
    followHeldModifier(event, current);
    const Answer answer = handleNormal(event, current);
    // A hotkey changed in the settings acts from the next event on: so do its grabs.
    syncGrabs(current);
    return answer;
}

// While the user holds a modifier that is a dictation or translation key, whatever Parlio
// injects leaves it down: from its press to its release, chord or not.
void Hotkey::followHeldModifier(const platform::TapEvent &event, const QList<HotkeyDef> &keys)
{
    // Only modifier state changes concern a held modifier key.
    if (event.type != platform::TapEvent::Type::FlagsChanged)
        return;
    const QList<HotkeyDef> dictation = Prefs::hotkeys();
    const std::optional<HotkeyDef> translation = Prefs::translateHotkey();
    for (const HotkeyDef &key : keys) {
        const bool pressing = dictation.contains(key) || key == translation;
        // The first matching key decides. With a "mod" dictation key on Right Ctrl, its press sets
        // the mask's bit in the flags and keeps the key held; its release clears the bit and lets
        // it go.
        if (pressing && key.kind == QStringLiteral("mod") && key.keyCode == event.keyCode) {
            platform::InjectedKeys::shared().setKeptHeld(event.nativeCode, (event.flags & key.mask) != 0);
            return;
        }
    }
}

void Hotkey::press(const HotkeyDef &key)
{
    // oneShot_ is reset on each press; report() later drops every report for a hands-free or
    // Return key.
    active_ = key;
    oneShot_ = false;
    const QList<HotkeyDef> dictation = Prefs::hotkeys();
    const bool dictationKey = dictation.contains(key);
    // A key that is also a dictation key dictates, even if it equals the stored hands-free or
    // Return key.
    if (!dictationKey) {
        if (key == Prefs::storedKey(handsFreeKey)) {
            oneShot_ = true;
            later([this] { onHandsFree(); });
            return;
        }
        if (key == Prefs::storedKey(enterKey)) {
            oneShot_ = true;
            // One Return, as our own key: the listener skips it, and held modifiers are let go
            // first so that the application reads a plain Return.
            later([] { platform::KeySender::shared().send(platform::KeyChord{platform::SentKey::Return}); });
            return;
        }
    }
    // A key that is both a dictation key and the translate key dictates.
    const bool translate = !dictationKey && key == Prefs::translateHotkey();
    later([this, translate, key] { onPress(translate, key); });
}

void Hotkey::report(const std::function<void()> &call)
{
    // A one-shot key's action was already queued at its press, so nothing follows it.
    if (!oneShot_)
        later(call);
}

void Hotkey::later(std::function<void()> call)
{
    // The call runs after the listener's handler returns, and is dropped if this object is
    // destroyed first.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void Hotkey::captureNext(Capture callback)
{
    // A pending callback is replaced without ever being called.
    start();
    capturedMod_.reset();
    capture_ = std::move(callback);
    tap_->setCapturing(true);
}

void Hotkey::cancelCapture()
{
    // The callback is dropped without being called.
    capture_ = nullptr;
    capturedMod_.reset();
    tap_->setCapturing(false);
}

void Hotkey::finishCapture(std::optional<HotkeyDef> key)
{
    // The callback is moved out before capture_ is cleared, and runs later, so a callback that
    // starts a new capture keeps that one.
    Capture callback = std::move(capture_);
    capture_ = nullptr;
    capturedMod_.reset();
    tap_->setCapturing(false);
    later([callback = std::move(callback), key = std::move(key)] {
        if (callback)
            callback(key);
    });
}

void Hotkey::followSettings()
{
    store::Defaults *settings = &Prefs::d();
    // The connection follows whichever settings object Prefs::d() gives now, and is remade only
    // when that pointer changes.
    if (watchedSettings_ == settings)
        return;
    if (watchedSettings_)
        disconnect(watchedSettings_, nullptr, this, nullptr);
    watchedSettings_ = settings;
    // Cleared on destruction, so a later switch never disconnects a dead object.
    connect(settings, &QObject::destroyed, this, [this] { watchedSettings_ = nullptr; });
    connect(settings, &store::Defaults::changed, this, [this](const QString &key) {
        // Grabs are only sent to a running tap; start() syncs them anyway.
        if (isHotkeySetting(key) && tap_->running())
            syncGrabs(keys());
    });
}

void Hotkey::syncGrabs(const QList<HotkeyDef> &keys)
{
    // Nothing is grabbed while stopped; start() syncs them.
    if (!tap_->running())
        return;
    followSettings();
    QList<platform::KeyGrab> combos;
    QList<quint16> buttons;
    for (const HotkeyDef &key : keys) {
        if (key.kind == QStringLiteral("combo")) {
            // The mask is reduced to the combo flags, so two keys that differ only in other flag
            // bits share one grab.
            const platform::KeyGrab grab{key.keyCode, key.mask & platform::keys::comboFlags};
            if (!combos.contains(grab))
                combos.append(grab);
        } else if (key.kind == QStringLiteral("mouse") && !buttons.contains(key.keyCode)) {
            buttons.append(key.keyCode);
        }
    }
    // An unchanged set spares the tap another call.
    if (grabsKnown_ && combos == grabbedCombos_ && buttons == grabbedButtons_)
        return;
    grabsKnown_ = true;
    grabbedCombos_ = combos;
    grabbedButtons_ = buttons;
    const platform::GrabFailures failures = tap_->setGrabs(combos, buttons);
    QList<HotkeyDef> unavailable;
    for (const HotkeyDef &key : keys) {
        // Failures are mapped back to each key with the same mask reduction, so every key sharing
        // a failed grab is listed.
        const bool failed = key.kind == QStringLiteral("combo")
            ? failures.combos.contains(platform::KeyGrab{key.keyCode, key.mask & platform::keys::comboFlags})
            : key.kind == QStringLiteral("mouse") && failures.buttons.contains(key.keyCode);
        if (failed)
            unavailable.append(key);
    }
    // The signal goes only when the list of unavailable keys changes.
    if (unavailable != unavailable_) {
        unavailable_ = unavailable;
        Q_EMIT unavailableChanged();
    }
}
