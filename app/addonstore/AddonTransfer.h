#pragma once

#include "addons/AddonLock.h"
#include "addonstore/AddonManager.h"

#include <QFile>
#include <QNetworkReply>
#include <QPointer>
#include <QString>

#include <atomic>

// One add-on being downloaded or installed. Held by shared pointer: the install job keeps it alive after
// the manager's table drops it. Everything but `cancelled` belongs to the GUI thread.
struct AddonManager::Transfer
{
    // How the body of the current answer is used: appended to the ".part" file, or kept out of it (an
    // HTTP error, or an answer that does not continue the bytes held).
    enum class Body { Undecided, Append, Discard };

    QString id;
    QString version; // the index entry's "version"
    QStringList kinds; // the kinds the index entry provides (AddonManager::entryKinds)
    QString packagePath; // the finished package in the download cache
    QPointer<QNetworkReply> reply; // null once the reply is gone
    QFile file; // packagePath + ".part", open for appending while downloading
    // The add-on's own lock, held from the download's start until the install is recorded or the transfer
    // ends, so that no other window downloads into the same ".part" file, unpacks or removes the add-on.
    ornik::addon::AddonLock lock;
    std::atomic<bool> cancelled { false }; // set by cancel; read by the install job
    bool extracting = false;

    qint64 resumeOffset = 0; // bytes of the ".part" file the current answer continues
    bool ranged = false; // the request asked for the bytes from resumeOffset on
    double totalBytes = 0; // the index entry's "downloadSize"
    Body body = Body::Undecided;
    bool oversized = false; // the answer ran past the size the entry gives (AddonManager::maxDownloadBytes)
};
