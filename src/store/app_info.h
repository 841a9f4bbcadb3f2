#pragma once

#include <QString>
#include <QUrl>

// Facts about the running copy of Parlio, the diagnostics built from them, the product's
// web pages and the problem report.
class AppInfo {
public:
    AppInfo() = delete;

    static const QUrl &site();
    static const QUrl &legal();
    static const QUrl &privacy();
    static const QUrl &license();
    static const QUrl &discord();
    static QString supportAddress();

    // The release version set in the build ("dev" when the build gives none).
    static QString version();
    // The build number set in the build ("0" when the build gives none).
    static QString build();
    // The system's name and version as the distribution gives it. The name is the one the
    // diagnostics and their readers have always used for this line.
    static QString macOSVersion();
    // The machine's model as its firmware names it; empty when unknown. Named like the
    // line of the diagnostics it fills.
    static QString macModel();
    static QString diagnostics();

    // The pre-filled problem report: a mailto address for the support mailbox.
    static QUrl problemReport();
    // Opens the problem report in the user's mail program.
    static void reportProblem();

    // The fallbacks applied to what the build gives, kept apart so they can be checked.
    static QString versionOr(const char *compiled);
    static QString buildOr(const char *compiled);
    static QString diagnosticsFor(
        const QString &version, const QString &build, const QString &system, const QString &model);
    // The diagnostics' computer: its model, or, where the firmware names none (virtual
    // machines, many boards), what is known of it: "modèle inconnu · x86_64 · noyau 6.1.0".
    static QString machineFor(const QString &model, const QString &architecture, const QString &kernel);
    static QUrl problemReportFor(const QString &version, const QString &diagnostics);
};
