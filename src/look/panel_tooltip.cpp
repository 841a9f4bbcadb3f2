#include "look/panel_tooltip.h"

#include "platform/timeline.h"

#include <QApplication>
#include <QLabel>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

#include <algorithm>
#include <chrono>

namespace {

// The style's own answer when there is no widget style to ask.
constexpr int panelTipFallbackDelayMs = 700;

// A label drawn as the desktop's tooltips are (the style's tooltip panel, colours and font),
// in a tooltip window that takes neither the focus nor the pointer.
class PanelTipLabel final : public QLabel {
public:
    PanelTipLabel()
        : QLabel(nullptr,
            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowTransparentForInput | Qt::BypassGraphicsProxyWidget)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setTextFormat(Qt::PlainText);
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setIndent(1);
        setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QStylePainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
        painter.end();
        QLabel::paintEvent(event);
    }
};

bool panelTipHasWidgets()
{
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

} // namespace

PanelTooltip::PanelTooltip(QObject *parent)
    : QObject(parent)
{
}

PanelTooltip::~PanelTooltip()
{
    hide();
}

QQuickItem *PanelTooltip::target() const
{
    return target_.data();
}

void PanelTooltip::setTarget(QQuickItem *target)
{
    if (target_ == target)
        return;
    hide();
    target_ = target;
    Q_EMIT targetChanged();
}

void PanelTooltip::setText(const QString &text)
{
    if (text_ == text)
        return;
    text_ = text;
    if (tip_) {
        tip_->setText(text_);
        tip_->adjustSize();
        follow();
    }
    Q_EMIT textChanged();
}

void PanelTooltip::setHovered(bool hovered)
{
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    const quint64 generation = ++generation_;
    if (hovered) {
        platform::Timeline::shared().after(std::chrono::milliseconds(delayMs()), this, [this, generation] {
            if (generation == generation_ && hovered_ && !pressed_ && !dismissed_)
                show();
        });
    } else {
        dismissed_ = false;
        hide();
    }
    Q_EMIT hoveredChanged();
}

void PanelTooltip::setPressed(bool pressed)
{
    if (pressed_ == pressed)
        return;
    pressed_ = pressed;
    if (pressed) {
        dismissed_ = true;
        ++generation_;
        hide();
    }
    Q_EMIT pressedChanged();
}

QWidget *PanelTooltip::shown() const
{
    return tip_.get();
}

int PanelTooltip::delayMs()
{
    if (!panelTipHasWidgets())
        return panelTipFallbackDelayMs;
    return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
}

QPoint PanelTooltip::place(const QRect &panel, const QRectF &item, const QSize &tip, const QRect &area)
{
    // Away from the edge the panel is held by, the side it grows to: with its middle in the
    // other half of the screen, that side has room for a line of text.
    const bool heldBelow = panel.center().y() > area.center().y();
    const int y = heldBelow ? panel.top() - gap - tip.height() : panel.top() + panel.height() + gap;
    int x = qRound(item.center().x() - tip.width() / 2.0);
    x = std::min(x, area.left() + area.width() - tip.width());
    x = std::max(x, area.left());
    return {x, y};
}

void PanelTooltip::show()
{
    if (!panelTipHasWidgets() || !target_ || text_.isEmpty() || !target_->isVisible())
        return;
    QQuickWindow *panel = target_->window();
    if (!panel || !panel->isVisible() || !panel->screen())
        return;
    hide();
    tip_ = std::make_unique<PanelTipLabel>();
    tip_->setText(text_);
    tip_->adjustSize();
    follow();
    tip_->show();
}

void PanelTooltip::hide()
{
    following_.reset();
    // Made again at the next showing: an idle panel keeps no tooltip window.
    tip_.reset();
}

// Puts the tooltip beside the panel's window, and keeps it there while the window moves or
// changes size; it goes with the window or its item.
void PanelTooltip::follow()
{
    QQuickWindow *panel = target_ ? target_->window() : nullptr;
    if (!tip_ || !panel || !panel->screen())
        return;
    const QRectF item(target_->mapToGlobal(QPointF(0, 0)), target_->size());
    tip_->move(place(panel->geometry(), item, tip_->size(), panel->screen()->availableGeometry()));
    if (following_)
        return;
    following_ = std::make_unique<QObject>();
    for (const auto change :
        {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(panel, change, following_.get(), [this] { follow(); });
    connect(panel, &QWindow::visibleChanged, following_.get(), [this](bool visible) {
        if (!visible)
            hide();
    });
    connect(target_.data(), &QQuickItem::visibleChanged, following_.get(), [this] {
        if (target_ && !target_->isVisible())
            hide();
    });
}
