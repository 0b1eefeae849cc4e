#include "TestMedia.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <QtDebug>

namespace TestMedia {

QString folder()
{
    QString dir = qEnvironmentVariable("ORNIK_TEST_MEDIA_DIR");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("ornik-test-media"));
    QDir().mkpath(dir);
    return dir;
}

QByteArray run(const QString& program, const QStringList& args, bool* ok)
{
    QProcess process;
    process.start(program, args);
    const bool finished = process.waitForFinished(240000);
    const bool success = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!success)
        qWarning().noquote() << program << args.join(QLatin1Char(' ')) << "failed:" << process.readAllStandardError();
    if (ok)
        *ok = success;
    return process.readAllStandardOutput();
}

QString make(const QString& fileName, const QStringList& args)
{
    const QString target = QDir(folder()).filePath(fileName);
    if (QFile::exists(target))
        return target;
    // Tests run in parallel: write under a unique name, then move into place.
    const QString suffix = fileName.section(QLatin1Char('.'), -1);
    const QString partial = QDir(folder()).filePath(
        QStringLiteral("partial-%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
    bool ok = false;
    run(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} + args + QStringList{partial}, &ok);
    if (!ok) {
        QFile::remove(partial);
        return {};
    }
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (!QFile::exists(target))
            return {};
    }
    return target;
}

} // namespace TestMedia
