/*
 * Builds a view from the Parlio.Account QML module by compiling a one-line QML document that names
 * the type, then places the created item in a window it owns. Every engine warning and component
 * error goes into one warnings list that tests read afterwards. Two static depth-first walks let
 * tests search the built tree: one for visible text items and one for an object name.
 */
#include "view_loader.h"

#include "look/engine_setup.h"

#include <QQmlComponent>

ViewLoader::ViewLoader()
    : window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    // Warnings the engine reports later, such as from bindings that run after creation, land in
    // warnings_ along with the load errors.
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

ViewLoader::~ViewLoader() = default;

QQuickItem *ViewLoader::load(const QString &type, const QVariantMap &properties, QSize size)
{
    QQmlComponent component(&engine_);
    component.setData(
        "import Parlio.Account\n" + type.toUtf8() + " {}\n", QUrl(QStringLiteral("file:///view.qml")));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (component.isError())
        return nullptr;
    // Properties are set before bindings complete, so required properties can be met. A created
    // object that is not a QQuickItem gives null.
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (!item)
        return nullptr;
    // setParent makes the content item own the view for deletion; setParentItem puts the view into
    // the visual tree.
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    item->setSize(size);
    return item;
}

QList<QQuickItem *> ViewLoader::visibleTexts(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // An invisible item hides its whole subtree, so the walk stops there.
    if (!root || !root->isVisible())
        return found;
    // inherits keeps only QQuickText items, so an input whose text property matches is not
    // counted.
    if (root->property("text").toString() == text && root->inherits("QQuickText"))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(visibleTexts(child, text));
    return found;
}

QQuickItem *ViewLoader::named(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    // The root is checked before its children, and the first match in child order wins. Unlike
    // visibleTexts, hidden items are searched too.
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *hit = named(child, name))
            return hit;
    }
    return nullptr;
}
