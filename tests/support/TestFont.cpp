#include "TestFont.h"

#include <QFileInfo>
#include <QProcess>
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
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(python, { QStringLiteral(ORNIK_TEST_FONT_SCRIPT), path, family, codes.join(QLatin1Char(',')) });
    const bool finished = process.waitForFinished(60000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 && QFileInfo::exists(path))
        return true;
    if (error)
        *error = QStringLiteral("test font %1: %2").arg(path, QString::fromLocal8Bit(process.readAll()));
    return false;
}

} // namespace TestFont
