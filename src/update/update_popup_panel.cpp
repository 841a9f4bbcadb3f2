#include "update/update_popup_panel.h"

#include "update/popup_actions.h"

#include "look/engine_setup.h"
#include "platform/floating_panels.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QtMath>

#include <optional>

namespace {

// Keeps a window at the spot it was given. A window manager may place a window where it
// likes when it maps it, whatever position was set before: the spot is asked again once
// the window is shown and each time the manager moves it elsewhere, a few times per showing
// so that a manager that insists is not fought for ever.
class SpotKeeper final : public QObject {
public:
    explicit SpotKeeper(QWindow &window)
        : window_(window)
    {
        window_.installEventFilter(this);
    }

    void keep(QPoint spot)
    {
        spot_ = spot;
        retries_ = 0;
        window_.setPosition(spot);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &window_ && spot_
            && (type == QEvent::Expose || type == QEvent::Show || type == QEvent::Move) && window_.isVisible()
            && window_.position() != *spot_ && retries_ < maxRetries) {
            ++retries_;
            // After the event: the manager's own move is still being delivered.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (spot_ && window_.isVisible())
                        window_.setPosition(*spot_);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    static constexpr int maxRetries = 8;
    QWindow &window_;
    std::optional<QPoint> spot_;
    int retries_ = 0;
};

class UpdatePopupPanel final : public UpdatePopup {
public:
    UpdatePopupPanel()
    {
        view_.setFlags(
            Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        view_.setColor(Qt::transparent);
        view_.setResizeMode(QQuickView::SizeViewToRootObject);
        look::prepareEngine(*view_.engine());
        view_.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Parlio/Update/UpdatePopupView.qml")));
        QObject::connect(view_.rootObject(), SIGNAL(install()), &relay_, SLOT(install()));
        QObject::connect(view_.rootObject(), SIGNAL(later()), &relay_, SLOT(later()));
        // On every workspace and out of the task bars, like the other floating panels; the
        // hints go on the native window before it is first shown.
        platform::FloatingPanels::shared().makeFloating(view_.winId());
    }

    void show(const Content &content, std::function<void()> onInstall, std::function<void()> onLater) override
    {
        QQuickItem *root = view_.rootObject();
        if (!root)
            return;
        root->setProperty("version", content.version);
        root->setProperty("highlights", content.highlights);
        root->setProperty("mandatory", content.mandatory);
        relay_.onInstall = std::move(onInstall);
        relay_.onLater = std::move(onLater);
        const QSize size(qCeil(root->implicitWidth()), qCeil(root->implicitHeight()));
        view_.resize(size);
        // Top right, 6 points inside the area the desktop leaves to windows.
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            spot_.keep(QPoint(area.right() + 1 - size.width() - 6, area.top() + 6));
        }
        view_.show();
    }

    void hide() override { view_.hide(); }
    bool isVisible() const override { return view_.isVisible(); }

private:
    QQuickView view_;
    SpotKeeper spot_{view_};
    PopupActions relay_;
};

} // namespace

std::unique_ptr<UpdatePopup> makeUpdatePopupPanel()
{
    return std::make_unique<UpdatePopupPanel>();
}
