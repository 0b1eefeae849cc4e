/*
 * Builds a test font by handing the path, family and code points to a Python script, and checks
 * that the file is there afterwards.
 */
#include "TestFont.h"

#include "ChildProcess.h"

#include <QFileInfo>
#include <QStringList>

namespace TestFont {

bool make(const QString& path, const QString& family, const QList<char32_t>& codePoints, QString* error)
{
    QStringList codes;
    for (char32_t cp : codePoints)
        codes.append(QString::number(uint(cp), 16));
    // Debian's interpreter carries python3-fonttools; one earlier in PATH may not.
    const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                 : QStringLiteral("python3");
    // Code points travel as bare hex joined by commas: U+0041 and U+1F600 become "41,1f600". The
    // channels are merged so that the script's error text ends up in standardOutput, which the
    // message below quotes.
    const ChildResult result = ChildProcess::run(python, { QStringLiteral(ORNIK_TEST_FONT_SCRIPT), path, family,
        codes.join(QLatin1Char(',')) }, 60000, ChildProcess::Channels::Merged);
    if (result.succeeded() && QFileInfo::exists(path))
        return true;
    if (error)
        *error = QStringLiteral("test font %1: %2").arg(path, QString::fromLocal8Bit(result.standardOutput));
    return false;
}

} // namespace TestFont
