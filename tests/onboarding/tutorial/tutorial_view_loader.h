/*
 * Loads a QML type by module and type name into an offscreen window and collects every QML warning
 * and error met on the way, so a test can require an empty list. load() writes a one-line QML
 * document, creates it with initial properties, then hands the item to the window's content item
 * and sizes both to the same box. The static helpers walk the visual tree depth first and skip
 * hidden subtrees, so a test finds only what a user could see.
 */
#pragma once

#include "look/engine_setup.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>

// Loads a QML type offscreen into a window of its own and keeps the QML warnings met on
// the way, which a sound view never gives.
class TutorialViewLoader {
public:
    // The engine is prepared before any component is built, and its warnings signal is hooked at
    // once so nothing emitted during a load is missed.
    TutorialViewLoader()
        : window_(std::make_unique<QQuickWindow>())
    {
        look::prepareEngine(engine_);
        // The engine is the context object, so the connection goes away with the engine and the
        // lambda never outlives `this`.
        QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
            for (const QQmlError &error : errors)
                warnings_.append(error.toString());
        });
    }

    QQuickItem *load(
        const QString &module, const QString &type, const QVariantMap &properties, QSize size = {1060, 760})
    {
        QQmlComponent component(&engine_);
        // Module "M" and type "T" give "import M\nT {}\n". The URL gives the inline document a
        // location for the engine to resolve against.
        component.setData("import " + module.toUtf8() + "\n" + type.toUtf8() + " {}\n",
            QUrl(QStringLiteral("file:///view.qml")));
        // Compile errors stop the load before anything is created; they are kept as warnings, and
        // the caller gets nullptr.
        if (component.isError()) {
            for (const QQmlError &error : component.errors())
                warnings_.append(error.toString());
            return nullptr;
        }
        // Initial properties are set before the component completes, so bindings see them from the
        // first evaluation. A root that is not a QQuickItem casts to nullptr.
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        for (const QQmlError &error : component.errors())
            warnings_.append(error.toString());
        if (!item)
            return nullptr;
        // The QObject parent makes the item go with the window's content. The parent item is what
        // puts it in the scene.
        item->setParent(window_->contentItem());
        item->setParentItem(window_->contentItem());
        // Window and item get the same size, so the item fills the window exactly.
        window_->resize(size);
        item->setSize(size);
        return item;
    }

    QQuickWindow &window() { return *window_; }
    const QStringList &warnings() const { return warnings_; }

    // The first visible descendant with that object name.
    static QQuickItem *named(QQuickItem *root, const QString &name)
    {
        // Pre-order search: the root comes before its children, and earlier children come before
        // later ones. A hidden item hides its whole subtree from the search.
        if (!root || !root->isVisible())
            return nullptr;
        if (root->objectName() == name)
            return root;
        for (QQuickItem *child : root->childItems()) {
            if (QQuickItem *hit = named(child, name))
                return hit;
        }
        return nullptr;
    }

    // Whether a visible text item under `root` shows exactly `text`.
    static bool showsText(QQuickItem *root, const QString &text)
    {
        if (!root || !root->isVisible())
            return false;
        // Only Text items count, and only on an exact match. Text inputs or edits do not inherit
        // QQuickText and are not matched.
        if (root->inherits("QQuickText") && root->property("text").toString() == text)
            return true;
        for (QQuickItem *child : root->childItems()) {
            if (showsText(child, text))
                return true;
        }
        return false;
    }

private:
    // Declared before the window, so the window and the items it holds are destroyed while the
    // engine still exists.
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QStringList warnings_;
};
