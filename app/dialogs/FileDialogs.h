#pragma once

#include <QFileDialog>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

// Blocking file choosers for QML. Each call builds its own dialog, runs it modally (a nested event loop,
// so queued job results still arrive) and destroys it before returning. GUI thread only.
// The chosen paths are not checked: the callers decide what to do with them.
class FileDialogs : public QObject
{
    Q_OBJECT
    // Whether one of its dialogs is open: the application's single-key shortcuts stand down meanwhile,
    // so that keys typed into the dialog's file list stay there.
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    explicit FileDialogs(QObject* parent = nullptr);

    bool running() const { return open_ > 0; }

    // The chosen existing file; empty when cancelled or nothing was selected. An empty filter list
    // shows every file.
    Q_INVOKABLE QUrl openFile(const QString& title, const QStringList& nameFilters);
    // The chosen existing files in the dialog's order; empty when cancelled.
    Q_INVOKABLE QList<QUrl> openFiles(const QString& title, const QStringList& nameFilters);
    // The chosen target file; a typed name without a suffix gets `defaultSuffix` when that is not empty.
    // Empty when cancelled or nothing was selected.
    Q_INVOKABLE QUrl saveFile(
        const QString& title, const QStringList& nameFilters, const QString& defaultSuffix = QString());

signals:
    void runningChanged();

private:
    // Runs a dialog of the given modes; the selected URLs when accepted, else none.
    QList<QUrl> run(const QString& title, const QStringList& nameFilters, QFileDialog::AcceptMode acceptMode,
                    QFileDialog::FileMode fileMode, const QString& defaultSuffix = QString());

    int open_ = 0; // dialogs open (a nested loop may open another)
};
