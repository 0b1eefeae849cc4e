#include "dialogs/FileDialogs.h"

#include <QFileDialog>

namespace {

// Runs a dialog of the given modes; the selected URLs when accepted, else none.
QList<QUrl> runDialog(const QString& title, const QStringList& nameFilters, QFileDialog::AcceptMode acceptMode,
    QFileDialog::FileMode fileMode, const QString& defaultSuffix = QString())
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}

QUrl firstOf(const QList<QUrl>& urls)
{
    return urls.isEmpty() ? QUrl() : urls.first();
}

} // namespace

FileDialogs::FileDialogs(QObject* parent)
    : QObject(parent)
{
}

QUrl FileDialogs::openFile(const QString& title, const QStringList& nameFilters) const
{
    return firstOf(runDialog(title, nameFilters, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QList<QUrl> FileDialogs::openFiles(const QString& title, const QStringList& nameFilters) const
{
    return runDialog(title, nameFilters, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QUrl FileDialogs::saveFile(const QString& title, const QStringList& nameFilters, const QString& defaultSuffix) const
{
    return firstOf(runDialog(title, nameFilters, QFileDialog::AcceptSave, QFileDialog::AnyFile, defaultSuffix));
}
