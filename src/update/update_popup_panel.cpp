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

namespace {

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
            view_.setPosition(area.right() + 1 - size.width() - 6, area.top() + 6);
        }
        view_.show();
    }

    void hide() override { view_.hide(); }
    bool isVisible() const override { return view_.isVisible(); }

private:
    QQuickView view_;
    PopupActions relay_;
};

} // namespace

std::unique_ptr<UpdatePopup> makeUpdatePopupPanel()
{
    return std::make_unique<UpdatePopupPanel>();
}
