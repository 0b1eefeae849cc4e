#include "dialogs/FileDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace {

QUrl firstOf(const QList<QUrl>& urls)
{
    return urls.isEmpty() ? QUrl() : urls.first();
}

} // namespace

FileDialogs::FileDialogs(QObject* parent)
    : QObject(parent)
{
}

QList<QUrl> FileDialogs::run(const QString& title, const QStringList& nameFilters, QFileDialog::AcceptMode acceptMode,
                             QFileDialog::FileMode fileMode, const QString& defaultSuffix)
{
    QFileDialog dialog(nullptr, QString(), QString(), QString());
    dialog.setWindowTitle(title);
    dialog.setAcceptMode(acceptMode);
    dialog.setFileMode(fileMode);
    if (!nameFilters.isEmpty())
        dialog.setNameFilters(nameFilters);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    // Without a window manager nothing gives the focus back once the dialog closes, and the window's
    // shortcuts answer only in the focused window.
    const QPointer<QWindow> opener = QGuiApplication::focusWindow();
    if (++open_ == 1)
        emit runningChanged();
    const int result = dialog.exec();
    if (--open_ == 0)
        emit runningChanged();
    if (opener && opener->isVisible())
        opener->requestActivate();
    if (result != QDialog::Accepted)
        return {};
    return dialog.selectedUrls();
}

QUrl FileDialogs::openFile(const QString& title, const QStringList& nameFilters)
{
    return firstOf(run(title, nameFilters, QFileDialog::AcceptOpen, QFileDialog::ExistingFile));
}

QList<QUrl> FileDialogs::openFiles(const QString& title, const QStringList& nameFilters)
{
    return run(title, nameFilters, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles);
}

QUrl FileDialogs::saveFile(const QString& title, const QStringList& nameFilters, const QString& defaultSuffix)
{
    return firstOf(run(title, nameFilters, QFileDialog::AcceptSave, QFileDialog::AnyFile, defaultSuffix));
}
