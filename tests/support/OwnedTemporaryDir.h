#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder of a test process, "<prefix>-<pid>-XXXXXX" in QDir::tempPath(), removed with the
// object. A process that is killed or crashes cannot remove its own, so making one first removes the
// folders of the same prefix whose process is gone: only folders of this user, named by this
// template, whose pid no live process has.
class OwnedTemporaryDir
{
public:
    // `prefix`: letters, digits and '-' only.
    explicit OwnedTemporaryDir(const QString& prefix);

    bool isValid() const { return dir_.isValid(); }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& fileName) const { return dir_.filePath(fileName); }

    // Removes the folders in `parent` named "<prefix>-<pid>-XXXXXX" whose process has gone; returns
    // how many it removed.
    static int removeStale(const QString& parent, const QString& prefix);

private:
    static QString templateFor(const QString& prefix);

    QTemporaryDir dir_;
};
