#include "platform/french_interface.h"

#include "platform/platform_log.h"
#include "platform/reset_registry.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace platform {

namespace {

QLocale frenchLocale()
{
    return QLocale(QLocale::French, QLocale::France);
}

// The catalogues installed, so that a test can take them out again.
std::vector<QPointer<QTranslator>> &installedCatalogues()
{
    static std::vector<QPointer<QTranslator>> list;
    return list;
}

void removeQtFrenchTexts()
{
    for (const QPointer<QTranslator> &translator : installedCatalogues()) {
        if (translator) {
            QCoreApplication::removeTranslator(translator);
            delete translator.data();
        }
    }
    installedCatalogues().clear();
}

// Loads one of Qt's catalogues ("qt" names the one that brings every module's) for French
// and installs it; false when it is not there.
bool installQtCatalogue(const QString &name)
{
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(
            frenchLocale(), name, QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator)) {
        installedCatalogues().emplace_back(translator);
        resets::record(&installedCatalogues(), removeQtFrenchTexts);
        return true;
    }
    delete translator;
    return false;
}

} // namespace

void useFrenchFormats()
{
    QLocale::setDefault(frenchLocale());
}

bool loadQtFrenchTexts()
{
    if (!QCoreApplication::instance())
        return false;
    if (!installedCatalogues().empty())
        return true;
    // "qt_fr" holds no text of its own: it names the modules' catalogues ("qtbase_fr" with the
    // dialogs and buttons among them). Where it cannot be loaded whole, the base module's alone
    // still gives the dialogs.
    if (installQtCatalogue(QStringLiteral("qt")) || installQtCatalogue(QStringLiteral("qtbase")))
        return true;
    qCWarning(platformLog, "Parlio : textes de Qt en français introuvables (%s), ils restent en anglais",
        qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    return false;
}

} // namespace platform
