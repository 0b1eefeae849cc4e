#include "dialogs/FileDialogs.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace {

QUrl firstOf(const QList<QUrl>& urls)
{
    return urls.isEmpty() ? QUrl() : urls.first();
}

// The suffix of a name filter's first pattern ("mkv" of "Matroska video (*.mkv *.mka)"); empty for a
// pattern without one ("*").
QString filterSuffix(const QString& filter)
{
    const qsizetype open = filter.lastIndexOf(u'(');
    const qsizetype close = filter.lastIndexOf(u')');
    if (open < 0 || close < open)
        return {};
    const QString first = filter.mid(open + 1, close - open - 1).section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (!first.startsWith(QStringLiteral("*.")))
        return {};
    const QString suffix = first.mid(2);
    const bool plain = !suffix.isEmpty()
        && std::none_of(suffix.cbegin(), suffix.cend(), [](QChar c) { return c == u'*' || c == u'?' || c == u'['; });
    return plain ? suffix : QString();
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
    if (!defaultSuffix.isEmpty()) {
        dialog.setDefaultSuffix(defaultSuffix);
        // A name typed without a suffix takes the chosen type's: "Matroska video (*.mkv)" adds "mkv".
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, defaultSuffix](const QString& filter) {
                const QString suffix = filterSuffix(filter);
                dialog.setDefaultSuffix(suffix.isEmpty() ? defaultSuffix : suffix);
            });
    }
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
