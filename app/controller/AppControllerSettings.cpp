#include "controller/AppController.h"

#include <QSettings>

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

// Not built yet: each operation below gives its neutral value and changes nothing.

QVariantList AppController::actions() const
{
    return {};
}

QString AppController::shortcutFor(const QString&) const
{
    return {};
}

void AppController::setShortcut(const QString&, const QString&)
{
}

void AppController::setGuidesEnabled(bool)
{
}

void AppController::setGuideType(const QString&)
{
}

void AppController::setAutoKeyEnabled(bool)
{
}

void AppController::triggerAction(const QString&)
{
}
