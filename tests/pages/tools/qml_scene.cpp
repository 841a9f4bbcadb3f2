/*
 * Loads QML into a QQuickWindow it owns, for tests. The constructor prepares the engine and keeps
 * every engine warning as text; load also keeps the component's errors, parents the new item to
 * the window's content item, sizes and shows the window, then settles. The static helpers walk an
 * item tree depth first, to find shown Text items by exact text or by prefix, and items by
 * objectName.
 */
#include "qml_scene.h"

#include "look/engine_setup.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QTest>

QmlScene::QmlScene()
    : window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    // Warnings raised after loading, such as binding errors during settle, land in the same list
    // as the load errors.
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

QmlScene::~QmlScene() = default;

QQuickItem *QmlScene::load(const QByteArray &source, const QVariantMap &properties, QSize size)
{
    QQmlComponent component(&engine_);
    // Gives the inline source a URL, which its errors cite and relative paths resolve against.
    component.setData(source, QUrl(QStringLiteral("file:///scene.qml")));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (component.isError())
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    // Checked again because creation can fail with its own errors after compiling succeeded.
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (!item)
        return nullptr;
    // The QObject parent gives the window ownership of the item; the parent item puts it into the
    // visual tree.
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    item->setSize(size);
    window_->show();
    settle();
    return item;
}

QQuickItem *QmlScene::loadType(const QString &type, const QVariantMap &properties, QSize size)
{
    return load("import QtQuick\nimport Parlio.Pages\n" + type.toUtf8() + " {}\n", properties, size);
}

void QmlScene::settle()
{
    // Three rounds of events and polish let a layout change that triggers another one finish
    // before the test reads sizes.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        if (window_->isVisible())
            window_->contentItem()->polish();
        QCoreApplication::processEvents();
    }
}

QList<QQuickItem *> QmlScene::visibleTexts(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // A hidden or fully transparent item cuts off its whole subtree, so its children never match
    // even when they are visible themselves.
    if (!root || !root->isVisible() || root->opacity() == 0)
        return found;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(visibleTexts(child, text));
    return found;
}

QStringList QmlScene::textsStartingWith(QQuickItem *root, const QString &prefix)
{
    QStringList found;
    if (!root || !root->isVisible() || root->opacity() == 0)
        return found;
    if (root->inherits("QQuickText") && root->property("text").toString().startsWith(prefix))
        found.append(root->property("text").toString());
    for (QQuickItem *child : root->childItems())
        found.append(textsStartingWith(child, prefix));
    return found;
}

QQuickItem *QmlScene::named(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> all = allNamed(root, name);
    // The first match in pre-order, root before its children.
    return all.isEmpty() ? nullptr : all.first();
}

QList<QQuickItem *> QmlScene::allNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(allNamed(child, name));
    return found;
}
