#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Blocking file choosers for QML. Each call builds its own dialog, runs it modally (a nested event loop,
// so queued job results still arrive) and destroys it before returning. Stateless; GUI thread only.
// The chosen paths are not checked: the callers decide what to do with them.
class FileDialogs : public QObject
{
    Q_OBJECT

public:
    explicit FileDialogs(QObject* parent = nullptr);

    // The chosen existing file; empty when cancelled or nothing was selected. An empty filter list
    // shows every file.
    Q_INVOKABLE QUrl openFile(const QString& title, const QStringList& nameFilters) const;
    // The chosen existing files in the dialog's order; empty when cancelled.
    Q_INVOKABLE QList<QUrl> openFiles(const QString& title, const QStringList& nameFilters) const;
    // The chosen target file; a typed name without a suffix gets `defaultSuffix` when that is not empty.
    // Empty when cancelled or nothing was selected.
    Q_INVOKABLE QUrl saveFile(
        const QString& title, const QStringList& nameFilters, const QString& defaultSuffix = QString()) const;
};
