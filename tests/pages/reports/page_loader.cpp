/*
 * Builds a QML page from its type name inside an offscreen window owned by the loader, gathering
 * every engine and component error into one warning list, and searches the resulting item tree for
 * visible text items or named objects. The constructor prepares the engine and connects its
 * warnings signal before any load. `load` then compiles a one-line document that imports the pages
 * module and creates the item with its initial properties. It parents the item to the window's
 * content item, sizes and shows the window, and waits briefly so bindings and layouts settle.
 */
#include "page_loader.h"

#include "look/engine_setup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QQmlComponent>

PageLoader::PageLoader()
    : window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    // Warnings the engine raises after creation, such as failed bindings, go into the same list
    // that `load` fills, so one check covers both.
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

PageLoader::~PageLoader() = default;

QQuickItem *PageLoader::load(const QString &type, const QVariantMap &properties, QSize size)
{
    QQmlComponent component(&engine_);
    component.setData(
        "import Parlio.Pages\n" + type.toUtf8() + " {}\n", QUrl(QStringLiteral("file:///page.qml")));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (component.isError())
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (!item)
        return nullptr;
    // `setParent` ties the item's lifetime to the content item, and `setParentItem` places it in
    // the visual tree. Only the width is set, so the page decides its own height.
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    item->setWidth(size.width());
    window_->show();
    settle();
    return item;
}

void PageLoader::settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QList<QQuickItem *> PageLoader::visibleTexts(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // A hidden item hides its whole subtree, so the walk stops at it without visiting its
    // descendants.
    if (!root || !root->isVisible())
        return found;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(visibleTexts(child, text));
    return found;
}

QList<QQuickItem *> PageLoader::named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root || !root->isVisible())
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(named(child, name));
    return found;
}
