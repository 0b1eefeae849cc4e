#include "controller/AppController.h"

#include "fs/SafePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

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
    // Only the snapshot is taken here; the worker serialises and writes it.
    QStringList embedded = embeddedSources_.keys();
    embedded.sort();
    QHash<QString, QString> digests;
    for (auto it = embeddedSources_.cbegin(); it != embeddedSources_.cend(); ++it) {
        if (!it.value().isEmpty())
            digests.insert(it.key(), QString::fromLatin1(it.value().toHex()));
    }
    recoveryWriter_.write({recoveryFilePath(), project_.detachedCopy(), playheadUs_, snapEnabled_, rippleEnabled_,
                           currentProjectPath_, project_.projectName,
                           QDateTime::currentDateTime().toString(Qt::ISODate), embedded, digests});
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
        setLastMessage(QStringLiteral("No recovery file found"), MessageKind::Error);
        return;
    }
    const QByteArray bytes = file.readAll();
    const QString originalPath = recoveryInfo_.value(QStringLiteral("originalPath")).toString();
    QString error;
    if (!applyProjectJson(bytes, &error)) {
        setLastMessage(error, MessageKind::Error);
        return;
    }
    // A load still unpacking must not replace the restored work; its extraction stops.
    newestLoad_ = ++loadGeneration_;
    setProjectLoading(false);
    // The media unpacked for the work stay held while it is open, as after a load.
    const QString folder = QFileInfo(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                     + QStringLiteral("/projects/") + project_.id)
                               .absoluteFilePath();
    if (ornik::fs::isSafeFileName(project_.id) && QFileInfo(folder).isDir())
        projectFolderLock_.lockShared(folder);
    else
        projectFolderLock_.unlock();
    // Media that came inside the bundle stay inside it on the next save, as after a load, held to the
    // bytes recorded for them (files older copies name without a digest are stored as they are).
    embeddedSources_.clear();
    const QJsonObject facts = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("__recovery")).toObject();
    const QJsonObject digests = facts.value(QStringLiteral("embeddedDigests")).toObject();
    for (const QJsonValue& path : facts.value(QStringLiteral("embeddedSources")).toArray()) {
        if (path.isString()) {
            const QByteArray digest =
                QByteArray::fromHex(digests.value(path.toString()).toString().toLatin1());
            embeddedSources_.insert(path.toString(), digest.size() == 32 ? digest : QByteArray());
        }
    }
    setCurrentProjectPath(originalPath);
    setDirty(true);
    recoveryAvailable_ = false;
    recoveryInfo_.clear();
    emit recoveryChanged();
    setProjectLayoutChosen(true);
    setLastMessage(QStringLiteral("Recovered unsaved work"), MessageKind::Success);
}

void AppController::discardAutosave()
{
    newProject();
    setLastMessage(QStringLiteral("Started new session"), MessageKind::Info);
}

void AppController::discardUnsavedChanges()
{
    setDirty(false);
    deleteRecoveryFile();
}

void AppController::deleteRecoveryFile()
{
    recoveryWriter_.remove(recoveryFilePath());
    if (!recoveryAvailable_)
        return;
    recoveryAvailable_ = false;
    recoveryInfo_.clear();
    emit recoveryChanged();
}

void AppController::onRecoveryWritten(bool ok, const QString& folder, const QString& reason)
{
    if (ok == !recoveryWriteFailing_)
        return;
    recoveryWriteFailing_ = !ok;
    if (ok) {
        setLastMessage(QStringLiteral("The recovery copy is written again: crash protection is back on"),
                       MessageKind::Success);
    } else {
        setLastMessage(QStringLiteral("Can't write the recovery copy to %1: %2. Crash protection is off until it can.")
                           .arg(QDir::toNativeSeparators(folder), reason),
                       MessageKind::Error);
    }
}
