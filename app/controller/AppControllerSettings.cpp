#include "controller/AppController.h"

#include <QSettings>

#include <iterator>

namespace {

// Action id -> key sequence text, in Qt's portable form.
QHash<QString, QString> defaultShortcuts()
{
    return {
        { QStringLiteral("newProject"), QStringLiteral("Ctrl+N") },
        { QStringLiteral("open"), QStringLiteral("Ctrl+O") },
        { QStringLiteral("save"), QStringLiteral("Ctrl+S") },
        { QStringLiteral("playPause"), QStringLiteral("Space") },
        { QStringLiteral("delete"), QStringLiteral("Delete") },
        { QStringLiteral("undo"), QStringLiteral("Ctrl+Z") },
        { QStringLiteral("redo"), QStringLiteral("Ctrl+Shift+Z") },
        { QStringLiteral("clearSelection"), QStringLiteral("Escape") },
        { QStringLiteral("selectAll"), QStringLiteral("Ctrl+A") },
        { QStringLiteral("duplicate"), QStringLiteral("Ctrl+D") },
        { QStringLiteral("split"), QStringLiteral("S") },
        { QStringLiteral("merge"), QStringLiteral("Ctrl+M") },
        { QStringLiteral("unlink"), QStringLiteral("Ctrl+Shift+U") },
        { QStringLiteral("separateAudio"), QStringLiteral("Ctrl+Shift+S") },
        { QStringLiteral("copy"), QStringLiteral("Ctrl+C") },
        { QStringLiteral("cut"), QStringLiteral("Ctrl+X") },
        { QStringLiteral("paste"), QStringLiteral("Ctrl+V") },
        { QStringLiteral("nudgeLeft"), QStringLiteral("Alt+Left") },
        { QStringLiteral("nudgeRight"), QStringLiteral("Alt+Right") },
        { QStringLiteral("toggleGuides"), QStringLiteral("G") },
    };
}

struct ActionRow
{
    const char* id;
    const char* label;
};

// The keyboard actions in the order the shortcuts tab lists them.
constexpr ActionRow kActions[] = {
    { "newProject", "New project" },
    { "open", "Open project" },
    { "save", "Save project" },
    { "playPause", "Play/Pause" },
    { "delete", "Delete selection" },
    { "undo", "Undo" },
    { "redo", "Redo" },
    { "copy", "Copy selection" },
    { "cut", "Cut selection" },
    { "paste", "Paste at current time" },
    { "duplicate", "Duplicate selected clip" },
    { "split", "Split at current time" },
    { "merge", "Merge adjacent clips" },
    { "separateAudio", "Separate audio" },
    { "unlink", "Unlink audio" },
    { "clearSelection", "Clear selection" },
    { "selectAll", "Select all clips" },
    { "nudgeLeft", "Move selection left a little" },
    { "nudgeRight", "Move selection right a little" },
    { "toggleGuides", "Toggle guides" },
};

} // namespace

void AppController::loadEditorSettings()
{
    QSettings settings;
    shortcuts_ = defaultShortcuts();
    settings.beginGroup(QStringLiteral("shortcuts"));
    for (auto it = shortcuts_.begin(); it != shortcuts_.end(); ++it) {
        // A stored empty text keeps the default.
        const QString keys = settings.value(it.key(), it.value()).toString();
        if (!keys.isEmpty())
            it.value() = keys;
    }
    settings.endGroup();
    guidesEnabled_ = settings.value(QStringLiteral("preview/guidesEnabled"), false).toBool();
    guideType_ = settings.value(QStringLiteral("preview/guideType"), QStringLiteral("thirds")).toString();
    autoKeyEnabled_ = settings.value(QStringLiteral("editor/autoKeyEnabled"), false).toBool();
}

QVariantList AppController::actions() const
{
    QVariantList rows;
    rows.reserve(int(std::size(kActions)));
    for (const ActionRow& row : kActions) {
        const QString id = QString::fromLatin1(row.id);
        rows.append(QVariantMap{ { QStringLiteral("id"), id },
                                 { QStringLiteral("label"), QString::fromLatin1(row.label) },
                                 { QStringLiteral("shortcut"), shortcuts_.value(id) } });
    }
    return rows;
}

QString AppController::shortcutFor(const QString& actionId) const
{
    return shortcuts_.value(actionId);
}

void AppController::setShortcut(const QString& actionId, const QString& keys)
{
    const auto it = shortcuts_.find(actionId);
    if (it == shortcuts_.end())
        return;
    // An empty text unbinds the action for this run; the next start has its default again.
    it.value() = keys;
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    settings.setValue(actionId, keys);
    settings.endGroup();
    emit shortcutsChanged();
}

void AppController::setGuidesEnabled(bool enabled)
{
    if (enabled == guidesEnabled_)
        return;
    guidesEnabled_ = enabled;
    QSettings().setValue(QStringLiteral("preview/guidesEnabled"), guidesEnabled_);
    emit guidesChanged();
}

void AppController::setGuideType(const QString& type)
{
    // Any text is kept; the preview overlay draws the guides it knows.
    QString trimmed = type.trimmed();
    if (trimmed.isEmpty())
        trimmed = QStringLiteral("thirds");
    if (trimmed == guideType_)
        return;
    guideType_ = trimmed;
    QSettings().setValue(QStringLiteral("preview/guideType"), guideType_);
    emit guidesChanged();
}

void AppController::setAutoKeyEnabled(bool enabled)
{
    if (enabled == autoKeyEnabled_)
        return;
    autoKeyEnabled_ = enabled;
    QSettings().setValue(QStringLiteral("editor/autoKeyEnabled"), autoKeyEnabled_);
    emit autoKeyEnabledChanged();
}

// Not built yet: does nothing.
void AppController::triggerAction(const QString&)
{
}
