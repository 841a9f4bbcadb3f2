/*
 * Makes the settings window a shared OwnedWindow whose view is built from SettingsPage.qml with
 * the remembered section and the window's links object. On closing, it reads the section from the
 * root item's pageState, so the next view opens on it. dressWindow sets the title, the flags, a
 * colour that follows the theme, and a size centred on the primary screen. releaseWindows drops
 * both windows before their engine.
 */
#include "settings/settings_window.h"

#include "hub/hub_window.h"
#include "hub/window_sizes.h"
#include "look/palette.h"
#include "look/theme.h"
#include "platform/shared_slot.h"
#include "settings/settings_section.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

namespace hub {

namespace {

platform::SharedSlot<SettingsWindow> &slot()
{
    static platform::SharedSlot<SettingsWindow> instance;
    return instance;
}

} // namespace

SettingsWindow &SettingsWindow::shared()
{
    return slot().get([] { return std::unique_ptr<SettingsWindow>(new SettingsWindow); });
}

void SettingsWindow::install(std::unique_ptr<SettingsWindow> window)
{
    slot().install(std::move(window));
}

SettingsWindow::SettingsWindow()
    : section_(rawValue(SettingsSection::General))
{
    // links_ is a member of the window, so no engine may take ownership of it and delete it.
    QQmlEngine::setObjectOwnership(&links_, QQmlEngine::CppOwnership);
    connect(this, &OwnedWindow::closing, this, [this] {
        const QQuickItem *root = rootItem();
        // With no root item or no pageState, section_ keeps its previous value.
        const auto *state = root ? root->property("pageState").value<QObject *>() : nullptr;
        if (state)
            section_ = state->property("section").toString();
    });
}

std::unique_ptr<QQuickItem> SettingsWindow::makeView(QQmlEngine &engine)
{
    return loadRootView(engine, QUrl(QStringLiteral("qrc:/qt/qml/Parlio/Settings/SettingsPage.qml")),
        {{QStringLiteral("initial"), section_}, {QStringLiteral("links"), QVariant::fromValue(&links_)}});
}

void SettingsWindow::dressWindow(QQuickWindow &window, QQuickItem * /*root*/)
{
    window.setTitle(QStringLiteral("Réglages"));
    // Titled, closable and resizable; no minimise button.
    window.setFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    // Repainted on every theme change; with the window as context, the connection goes when the
    // window goes.
    const auto paint = [&window] { window.setColor(look::UI::bg().resolve(look::Theme::appDark())); };
    QObject::connect(&look::Theme::shared(), &look::Theme::appearanceChanged, &window, paint);
    paint();
    // The page asks for 860 x 620 at least (the window's minimum), and the window never gets
    // smaller.
    refuseSmallerThanMinimum(window);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const std::optional<QSizeF> available
        = screen ? std::optional<QSizeF>(screen->availableGeometry().size()) : std::nullopt;
    const QSizeF size = settingsWindowSize(available);
    QRect frame(0, 0, qRound(size.width()), qRound(size.height()));
    // Without a primary screen the frame stays at the origin, sized by settingsWindowSize for no
    // known available area.
    if (screen)
        frame.moveCenter(screen->availableGeometry().center());
    window.setGeometry(frame);
}

void SettingsWindowOpener::show()
{
    SettingsWindow::shared().show();
}

void releaseWindows()
{
    // The windows go first, then the engine they were made with.
    HubWindow::install(nullptr);
    SettingsWindow::install(nullptr);
    releaseWindowEngine();
}

} // namespace hub
