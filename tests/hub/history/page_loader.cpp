/*
 * Compiles a one-line QML document that imports Parlio.Hub and creates the named type, places the
 * item in an owned window and pumps events so it lays out. QML errors from the engine and the
 * component go into warnings_. Two static helpers walk the visible item tree depth-first.
 */
#include "page_loader.h"

#include "look/engine_setup.h"

#include <QQmlComponent>
#include <QTest>

PageLoader::PageLoader()
    : window_(std::make_unique<QQuickWindow>())
{
    look::prepareEngine(engine_);
    QObject::connect(&engine_, &QQmlEngine::warnings, &engine_, [this](const QList<QQmlError> &errors) {
        for (const QQmlError &error : errors)
            warnings_.append(error.toString());
    });
}

PageLoader::~PageLoader() = default;

QQuickItem *PageLoader::load(const QString &type, const QVariantMap &properties, QSize size)
{
    QQmlComponent component(&engine_);
    // The type name is spliced into source text, e.g. "HistoryPage" gives "import
    // Parlio.Hub\nHistoryPage {}".
    component.setData(
        "import Parlio.Hub\n" + type.toUtf8() + " {}\n", QUrl(QStringLiteral("file:///page.qml")));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (component.isError())
        return nullptr;
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
    for (const QQmlError &error : component.errors())
        warnings_.append(error.toString());
    if (!item)
        return nullptr;
    // setParent makes the window's content item own the object; setParentItem puts it in the
    // visual tree.
    item->setParent(window_->contentItem());
    item->setParentItem(window_->contentItem());
    window_->resize(size);
    item->setSize(size);
    window_->show();
    settle();
    return item;
}

void PageLoader::settle()
{
    // Five rounds of events with short waits give bindings and list delegates time to build.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

QList<QQuickItem *> PageLoader::visibleTexts(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> found;
    // An invisible item hides its whole subtree, so the search does not visit its children.
    if (!root || !root->isVisible())
        return found;
    if ((root->inherits("QQuickText") || root->inherits("QQuickTextEdit"))
        && root->property("text").toString() == text)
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
