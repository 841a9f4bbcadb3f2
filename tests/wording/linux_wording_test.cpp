/*
 * Checks that no text shown to a Linux user names Apple's platform. The main test reads every
 * .cpp, .h and .qml file under the source tree's src folder and pulls out its literals with the
 * C++ or QML scanner. It reports each literal that matches a forbidden pattern, unless that
 * literal is a stored key label. The two smaller tests pin down the scanner and the word matching
 * on short samples.
 */
#include "string_literals.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Words a Linux user must never read, and why a literal may still hold one.
const QList<QRegularExpression> &forbidden()
{
    // The \b boundaries stop words such as Machine or macro from matching, while ⌘ has no
    // boundary, so it is caught inside ⌘V.
    static const QList<QRegularExpression> patterns{
        QRegularExpression(QStringLiteral("\\bmacOS\\b")),
        QRegularExpression(QStringLiteral("\\bMacs?\\b")),
        QRegularExpression(QStringLiteral("⌘")),
        QRegularExpression(QStringLiteral("Réglages Système")),
        QRegularExpression(QStringLiteral("\\bFinder\\b")),
        QRegularExpression(QStringLiteral("\\bDock\\b")),
        QRegularExpression(QStringLiteral("barre des menus")),
    };
    return patterns;
}

// Stored key labels keep the symbols they were saved with; they are mapped when shown.
bool isStoredKeyLabel(const QString &literal)
{
    // Anchored at both ends: modifier symbols alone, optionally followed by a side, so ⌘ droite
    // matches but a sentence that contains ⌘ does not.
    static const QRegularExpression label(QStringLiteral("^[⌃⌥⇧⌘]+( (gauche|droite))?$"));
    return label.match(literal).hasMatch();
}

// Returns the text of the first matching pattern in list order, or an empty string when none
// matches, which callers test with isEmpty.
QString firstForbidden(const QString &literal)
{
    for (const QRegularExpression &pattern : forbidden()) {
        if (pattern.match(literal).hasMatch())
            return pattern.pattern();
    }
    return {};
}

} // namespace

TEST(StringLiterals, LeaveCommentsOutAndKeepBothQuoteKindsInQml)
{
    // The line comment, the block comment and the character literal '"' must all be skipped, the
    // last so that its quote does not open a string.
    const QString cpp = QStringLiteral("// \"macOS\" in a comment\nauto a = QStringLiteral(\"un\"); /* "
                                       "\"deux\" */ char c = '\"'; auto b = \"trois\";");
    EXPECT_EQ(cppStringLiterals(cpp), (QStringList{QStringLiteral("un"), QStringLiteral("trois")}));
    const QString qml
        = QStringLiteral("Text { text: 'simple' } // 'no'\nLabel { text: \"double \\\" quote\" }");
    EXPECT_EQ(
        qmlStringLiterals(qml), (QStringList{QStringLiteral("simple"), QStringLiteral("double \\\" quote")}));
}

TEST(StringLiterals, FindForbiddenWordsAsWordsOnly)
{
    EXPECT_FALSE(firstForbidden(QStringLiteral("ton Mac s'allume")).isEmpty());
    EXPECT_FALSE(firstForbidden(QStringLiteral("colle avec ⌘V")).isEmpty());
    EXPECT_TRUE(firstForbidden(QStringLiteral("Machine à écrire, macro")).isEmpty());
    EXPECT_TRUE(isStoredKeyLabel(QStringLiteral("⌘ droite")));
    EXPECT_FALSE(isStoredKeyLabel(QStringLiteral("Colle avec ⌘V")));
}

TEST(LinuxWording, NoDisplayedTextNamesApplesPlatform)
{
    QStringList offenders;
    QDirIterator files(QStringLiteral(PARLIO_SOURCE_DIR "/src"),
        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qml")}, QDir::Files,
        QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString source = QString::fromUtf8(file.readAll());
        ++read;
        const QStringList literals
            = path.endsWith(QStringLiteral(".qml")) ? qmlStringLiterals(source) : cppStringLiterals(source);
        for (const QString &literal : literals) {
            const QString word = firstForbidden(literal);
            if (!word.isEmpty() && !isStoredKeyLabel(literal))
                offenders.append(
                    path.mid(path.indexOf(QStringLiteral("/src/")) + 1) + QStringLiteral(": ") + literal);
        }
    }
    // Without this floor, a wrong source path would yield no files and the test would pass with no
    // offenders.
    EXPECT_GT(read, 100) << "the source folder was not found";
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(u'\n').toStdString();
}
