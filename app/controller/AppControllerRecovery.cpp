#include "controller/AppController.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Writes all of `bytes` to `path` (created or truncated) and closes it; false on any short write or a
// failed close. POSIX calls so that every result is seen.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    bool ok = true;
    while (ok && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            done += n;
    }
    return ::close(fd) == 0 && ok;
}

QString stringOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

} // namespace

QString AppController::recoveryFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/recovery/autosave.json");
}

void AppController::writeRecoveryFile()
{
    const QString path = recoveryFilePath();
    QDir().mkpath(QFileInfo(path).path());
    QJsonObject object = QJsonDocument::fromJson(serializeProjectJson()).object();
    object.insert(QStringLiteral("__recovery"),
                  QJsonObject{{QStringLiteral("originalPath"), currentProjectPath_},
                              {QStringLiteral("projectName"), project_.projectName},
                              {QStringLiteral("savedAt"),
                               QDateTime::currentDateTime().toString(Qt::ISODate)}});
    // The previous copy stays until the new one is complete: written beside it, then renamed over it.
    const QString temporary = path + QStringLiteral(".tmp");
    if (!writeWhole(temporary, QJsonDocument(object).toJson(QJsonDocument::Indented)))
        return;
    std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
}

void AppController::detectRecoveryFile()
{
    QFile file(recoveryFilePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject facts =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("__recovery")).toObject();
    recoveryInfo_ = {{QStringLiteral("originalPath"), stringOf(facts, "originalPath")},
                     {QStringLiteral("projectName"), stringOf(facts, "projectName")},
                     {QStringLiteral("savedAt"), stringOf(facts, "savedAt")}};
    recoveryAvailable_ = true;
    emit recoveryChanged();
}

void AppController::restoreAutosave()
{
    QFile file(recoveryFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        setLastMessage(QStringLiteral("No recovery file found"));
        return;
    }
    const QByteArray bytes = file.readAll();
    const QString originalPath = recoveryInfo_.value(QStringLiteral("originalPath")).toString();
    QString error;
    if (!applyProjectJson(bytes, &error)) {
        setLastMessage(error);
        return;
    }
    // A load still unpacking must not replace the restored work.
    ++loadGeneration_;
    setCurrentProjectPath(originalPath);
    setDirty(true);
    recoveryAvailable_ = false;
    recoveryInfo_.clear();
    emit recoveryChanged();
    setProjectLayoutChosen(true);
    setLastMessage(QStringLiteral("Recovered unsaved work"));
}

void AppController::discardAutosave()
{
    newProject();
    setLastMessage(QStringLiteral("Started new session"));
}

void AppController::discardUnsavedChanges()
{
    setDirty(false);
    deleteRecoveryFile();
}

void AppController::deleteRecoveryFile()
{
    const QString path = recoveryFilePath();
    if (QFileInfo::exists(path))
        QFile::remove(path);
    if (!recoveryAvailable_)
        return;
    recoveryAvailable_ = false;
    recoveryInfo_.clear();
    emit recoveryChanged();
}
