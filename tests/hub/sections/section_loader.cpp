/*
 * Compiles a one-line QML document naming a Parlio.Hub type, creates it with the given initial
 * properties and places it in the content item of a window the loader owns. Every compile,
 * creation and engine warning is gathered into warnings_. named and visibleTexts then search the
 * created item tree depth first. All loads share one engine prepared by look::prepareEngine and
 * one window.
 */
#include "section_loader.h"

#include "look/engine_setup.h"

#include <QQmlComponent>

SectionLoader::SectionLoader()
    : window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    // Warnings the engine reports after creation, such as binding errors, are collected as well.
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

SectionLoader::~SectionLoader() = default;

QQuickItem *SectionLoader::load(const QString &type, const QVariantMap &properties, QSize size)
{
    QQmlComponent component(&engine_);
    component.setData(
        "import Parlio.Hub\n" + type.toUtf8() + " {}\n", QUrl(QStringLiteral("file:///section.qml")));
    if (component.isError()) {
        for (const QQmlError &error : component.errors())
            warnings_.append(error.toString());
        return nullptr;
    }
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    // Creation errors are kept even when an item was made.
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (!item)
        return nullptr;
    // setParent makes the content item the QObject owner, so the item is deleted with the window;
    // setParentItem places it in the visual tree.
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    window_->show();
    // Only the width is set; the item keeps its own height.
    item->setWidth(size.width());
    return item;
}

QQuickItem *SectionLoader::named(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    // The search runs depth first in child order, so when names repeat, the first match along that
    // order wins.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *hit = named(child, name))
            return hit;
    }
    return nullptr;
}

QList<QQuickItem *> SectionLoader::visibleTexts(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // A hidden item ends the search of its whole subtree, so texts under it are never counted.
    if (!root || !root->isVisible())
        return found;
    if (root->inherits("QQuickText") && root->property("text").toString() == text)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found.append(visibleTexts(child, text));
    return found;
}
