/*
 * Makes media files with ffmpeg and keeps them in one folder for later runs. make() returns a
 * cached file or builds it through run(), which rgbFrameAt() also uses to get decoded pixels
 * straight from standard output.
 */
#include "TestMedia.h"

#include "ChildProcess.h"

#include <QDir>
#include <QFile>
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
    const ChildResult result = ChildProcess::run(program, args, 240000);
    const bool success = result.succeeded();
    if (!success)
        qWarning().noquote() << program << args.join(QLatin1Char(' ')) << "failed:" << result.standardError;
    if (ok)
        *ok = success;
    // Output comes back even after a failure, so callers that need it whole must check `ok`.
    return result.standardOutput;
}

QString make(const QString& fileName, const QStringList& args)
{
    // The file name alone is the cache key: changed `args` under an old name still return the old
    // file.
    const QString target = QDir(folder()).filePath(fileName);
    if (QFile::exists(target))
        return target;
    // Tests run in parallel: write under a unique name, then move into place.
    const QString suffix = fileName.section(QLatin1Char('.'), -1);
    // The suffix is kept because ffmpeg picks the container by it: "clip.mp4" is written as
    // "partial-<uuid>.mp4".
    const QString partial = QDir(folder()).filePath(
        QStringLiteral("partial-%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
    bool ok = false;
    run(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")} + args + QStringList{partial}, &ok);
    if (!ok) {
        QFile::remove(partial);
        return {};
    }
    // QFile::rename() does not overwrite. If a parallel test got there first, its file is used and
    // this one dropped.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        if (!QFile::exists(target))
            return {};
    }
    return target;
}

QByteArray rgbFrameAt(const QString& path, double seconds)
{
    bool ok = false;
    const QByteArray rgb = run(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-ss"), QString::number(seconds),
          QStringLiteral("-i"), path, QStringLiteral("-frames:v"), QStringLiteral("1"), QStringLiteral("-f"),
          QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-") },
        &ok);
    // A 320 x 240 frame is 320 * 240 * 3 = 230400 bytes.
    return ok ? rgb : QByteArray();
}

} // namespace TestMedia
