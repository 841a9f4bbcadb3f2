#include "support/views/view_loader.h"

#include "look/engine_setup.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QTest>
#include <QtQuickTest/quicktest.h>

namespace test_support {

namespace {

constexpr int kSettleLimitMs = 5000;

} // namespace

ViewLoader::ViewLoader(QStringList imports)
    : imports_(std::move(imports))
    , window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

ViewLoader::~ViewLoader()
{
    delete item_.data();
    window_.reset();
}

QQuickItem *ViewLoader::load(const QString &type, const QVariantMap &properties, QSize size, Sizing sizing)
{
    QByteArray document;
    for (const QString &module : imports_)
        document += "import " + module.toUtf8() + '\n';
    document += type.toUtf8() + " {}\n";
    return show(document, properties, size, sizing);
}

QQuickItem *ViewLoader::loadQml(
    const QByteArray &document, const QVariantMap &properties, QSize size, Sizing sizing)
{
    return show(document, properties, size, sizing);
}

QQuickItem *ViewLoader::show(
    const QByteArray &document, const QVariantMap &properties, QSize size, Sizing sizing)
{
    delete item_.data();
    QQmlComponent component(&engine_);
    component.setData(document, QUrl(QStringLiteral("file:///view.qml")));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (component.isError())
        return nullptr;
    std::unique_ptr<QObject> made(component.createWithInitialProperties(properties));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    auto *item = qobject_cast<QQuickItem *>(made.get());
    if (!item) {
        if (made)
            warnings_.append(QStringLiteral("the root object is not an Item"));
        return nullptr;
    }
    made.release();
    item_ = item;
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    if (sizing == Sizing::Fill)
        item->setSize(size);
    else if (sizing == Sizing::Width)
        item->setWidth(size.width());
    window_->show();
    if (!QTest::qWaitForWindowExposed(window_.get()))
        warnings_.append(QStringLiteral("the window was not exposed"));
    if (!settle())
        warnings_.append(QStringLiteral("the view did not settle"));
    return item;
}

std::string ViewLoader::warningText() const
{
    return warnings_.join(QLatin1Char('\n')).toStdString();
}

bool ViewLoader::settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!window_->isVisible())
        return true;
    return QQuickTest::qWaitForPolish(window_.get(), kSettleLimitMs);
}

bool ViewLoader::activate()
{
    window_->requestActivate();
    return QTest::qWaitForWindowActive(window_.get(), kSettleLimitMs);
}

void ViewLoader::click(const QQuickItem *target)
{
    settle();
    clickAt(target->mapToScene(QPointF(target->width() / 2, target->height() / 2)));
}

void ViewLoader::clickAt(QPointF scenePos)
{
    settle();
    QTest::mouseClick(window_.get(), Qt::LeftButton, Qt::NoModifier, scenePos.toPoint());
}

void ViewLoader::keyClick(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    settle();
    QTest::keyClick(window_.get(), key, modifiers);
}

bool ViewLoader::tabUntil(const std::function<bool()> &arrived, int most)
{
    for (int step = 0; step < most; ++step) {
        keyClick(Qt::Key_Tab);
        if (arrived())
            return true;
    }
    return false;
}

QList<QQuickItem *> ViewLoader::tabRound(
    bool backwards, const std::function<void(QQuickItem *)> &atEach, int most)
{
    QList<QQuickItem *> met;
    for (int step = 0; step < most; ++step) {
        if (backwards)
            keyClick(Qt::Key_Backtab, Qt::ShiftModifier);
        else
            keyClick(Qt::Key_Tab);
        settle();
        QQuickItem *item = window_->activeFocusItem();
        if (!item || met.contains(item))
            break;
        met.append(item);
        if (atEach)
            atEach(item);
    }
    return met;
}

void ViewLoader::type(const QString &text)
{
    settle();
    for (const QChar c : text)
        QTest::keyClick(window_.get(), c.toLatin1());
}

} // namespace test_support
