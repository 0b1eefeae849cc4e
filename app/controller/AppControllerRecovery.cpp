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
    // A window whose folder could not be made at start takes its slot once it can.
    recoveryFiles_.claimOwn();
    recoveryWriter_.write({recoveryFiles_.ownPath(), project_.detachedCopy(), playheadUs_, snapEnabled_, rippleEnabled_,
                           currentProjectPath_, project_.projectName,
                           QDateTime::currentDateTime().toString(Qt::ISODate), embedded, digests,
                           projectFileIdentity_});
}

void AppController::detectRecoveryFile()
{
    // Each window writes a copy of its own; the copies no running window holds are offered, newest first.
    recoveryFiles_.claim(QFileInfo(recoveryFilePath()).path());
    offerRecovery();
}

void AppController::offerRecovery()
{
    if (!recoveryFiles_.hasOffer())
        return;
    QFile file(recoveryFiles_.offeredPath());
    const QJsonObject facts = file.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("__recovery")).toObject()
        : QJsonObject();
    recoveryInfo_ = {{QStringLiteral("originalPath"), stringOf(facts, "originalPath")},
                     {QStringLiteral("projectName"), stringOf(facts, "projectName")},
                     {QStringLiteral("savedAt"), stringOf(facts, "savedAt")}};
    recoveryAvailable_ = true;
    emit recoveryChanged();
}

void AppController::restoreAutosave()
{
    QFile file(recoveryFiles_.offeredPath());
    if (!recoveryFiles_.hasOffer() || !file.open(QIODevice::ReadOnly)) {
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
    // The restored copy becomes this window's own, overwritten by its next autosave; the copy of the work
    // it replaced goes. Other windows' copies wait for the next window to start.
    if (recoveryFiles_.ownHeld())
        recoveryWriter_.remove(recoveryFiles_.ownPath());
    recoveryWriter_.waitForWrites();
    recoveryFiles_.adoptOffer();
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
    // A save of the work refuses once to replace a file another window wrote after the copy's window
    // read or wrote it (copies that do not say which file that was take the file as it is now).
    const QJsonValue originalFile = facts.value(QStringLiteral("originalFile"));
    setProjectFileIdentity(originalFile.isObject() ? RecoveryWriter::identityFromJson(originalFile.toObject())
                                                   : ornik::fs::FileIdentity::of(originalPath));
    setDirty(true);
    recoveryAvailable_ = false;
    recoveryInfo_.clear();
    emit recoveryChanged();
    setProjectLayoutChosen(true);
    setLastMessage(QStringLiteral("Recovered unsaved work"), MessageKind::Success);
}

void AppController::discardAutosave()
{
    // The declined copy goes with the new project; the next one another window left is offered then.
    newProject();
    setLastMessage(QStringLiteral("Started new session"), MessageKind::Info);
    if (recoveryFiles_.offerNext())
        offerRecovery();
}

void AppController::discardUnsavedChanges()
{
    setDirty(false);
    deleteRecoveryFile();
}

void AppController::deleteRecoveryFile()
{
    // Without a slot of its own the window has no copy (slot 1's name may be another window's).
    recoveryWriter_.remove(recoveryFiles_.ownHeld() ? recoveryFiles_.ownPath() : QString());
    if (recoveryFiles_.hasOffer()) {
        // A write dropped just now ends before the window may move into the offered copy's slot.
        recoveryWriter_.waitForWrites();
        recoveryFiles_.dropOffer();
    }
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
