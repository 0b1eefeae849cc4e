#include "controller/AppController.h"

#include <QKeySequence>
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
    void (*run)(AppController&);
};

// The keyboard actions in the order the shortcuts tab lists them, with the command each one runs.
constexpr ActionRow kActions[] = {
    { "newProject", "New project", [](AppController& c) { emit c.newProjectRequested(); } },
    { "open", "Open project", [](AppController& c) { emit c.openRequested(); } },
    { "save", "Save project", [](AppController& c) { emit c.saveRequested(); } },
    { "playPause", "Play/Pause", [](AppController& c) { c.togglePlayback(); } },
    { "delete", "Delete selection", [](AppController& c) { c.deleteSelectedClip(); } },
    { "undo", "Undo", [](AppController& c) { c.undo(); } },
    { "redo", "Redo", [](AppController& c) { c.redo(); } },
    { "copy", "Copy selection", [](AppController& c) { c.copySelection(); } },
    { "cut", "Cut selection", [](AppController& c) { c.cutSelection(); } },
    { "paste", "Paste at current time", [](AppController& c) { c.pasteAtPlayhead(); } },
    { "duplicate", "Duplicate selected clip", [](AppController& c) { c.duplicateSelectedClip(); } },
    { "split", "Split at current time", [](AppController& c) { c.splitAtPlayhead(); } },
    { "merge", "Merge adjacent clips", [](AppController& c) { c.mergeSelectedClips(); } },
    { "separateAudio", "Separate audio", [](AppController& c) { c.separateAudioFromSelection(); } },
    { "unlink", "Unlink audio", [](AppController& c) { c.unlinkSelectedClips(); } },
    { "clearSelection", "Clear selection", [](AppController& c) { c.clearSelection(); } },
    { "selectAll", "Select all clips", [](AppController& c) { c.selectAllClips(); } },
    { "nudgeLeft", "Move selection left a little", [](AppController& c) { c.nudgeSelection(-0.1); } },
    { "nudgeRight", "Move selection right a little", [](AppController& c) { c.nudgeSelection(0.1); } },
    { "toggleGuides", "Toggle guides", [](AppController& c) { c.setGuidesEnabled(!c.guidesEnabled()); } },
};

// The timeline's tool keys. The shortcuts table does not list them, but their chords take part in the
// rule that one chord names one action: a chord given to an action leaves the tool without it.
struct ToolChord
{
    const char* id;
    const char* keys;
};
constexpr ToolChord kToolChords[] = {
    { "selectTool", "V" },
    { "splitTool", "B" },
};

bool isToolChordId(const QString& id)
{
    for (const ToolChord& tool : kToolChords) {
        if (id == QLatin1String(tool.id))
            return true;
    }
    return false;
}

// Whether two key sequence texts name the same keys ("Shift+Ctrl+Z" and "Ctrl+Shift+Z" do). A text
// Qt cannot read is compared as written.
bool sameKeys(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QKeySequence first = QKeySequence::fromString(a, QKeySequence::PortableText);
    const QKeySequence second = QKeySequence::fromString(b, QKeySequence::PortableText);
    if (first.isEmpty() || second.isEmpty())
        return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
    return first == second;
}

} // namespace

void AppController::loadEditorSettings()
{
    QSettings settings;
    const QHash<QString, QString> defaults = defaultShortcuts();
    shortcuts_.clear();
    settings.beginGroup(QStringLiteral("shortcuts"));
    // One chord names one action: the stored chords first, in the table's order, then the defaults of
    // the actions without one (a stored empty text keeps the default). A chord already taken leaves
    // the later action without a key; a stored duplicate is cleared in the settings too.
    const auto taken = [this](const QString& keys) {
        for (auto it = shortcuts_.cbegin(); it != shortcuts_.cend(); ++it) {
            if (sameKeys(it.value(), keys))
                return true;
        }
        return false;
    };
    for (const ActionRow& row : kActions) {
        const QString id = QString::fromLatin1(row.id);
        const QString keys = settings.value(id).toString();
        if (keys.isEmpty())
            continue;
        if (taken(keys)) {
            shortcuts_.insert(id, QString());
            settings.setValue(id, QString());
        } else {
            shortcuts_.insert(id, keys);
        }
    }
    for (const ActionRow& row : kActions) {
        const QString id = QString::fromLatin1(row.id);
        if (shortcuts_.contains(id))
            continue;
        const QString keys = defaults.value(id);
        shortcuts_.insert(id, taken(keys) ? QString() : keys);
    }
    for (const ToolChord& tool : kToolChords) {
        const QString keys = QString::fromLatin1(tool.keys);
        shortcuts_.insert(QString::fromLatin1(tool.id), taken(keys) ? QString() : keys);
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

QString AppController::actionForShortcut(const QString& keys) const
{
    for (const ActionRow& row : kActions) {
        const QString id = QString::fromLatin1(row.id);
        if (sameKeys(shortcuts_.value(id), keys))
            return id;
    }
    for (const ToolChord& tool : kToolChords) {
        const QString id = QString::fromLatin1(tool.id);
        if (sameKeys(shortcuts_.value(id), keys))
            return id;
    }
    return {};
}

void AppController::setShortcut(const QString& actionId, const QString& keys)
{
    const auto it = shortcuts_.find(actionId);
    if (it == shortcuts_.end() || isToolChordId(actionId))
        return;
    QSettings settings;
    settings.beginGroup(QStringLiteral("shortcuts"));
    // The chord moves: an action that held it is left without a key, so no chord runs two actions
    // (Qt runs neither of two enabled shortcuts on one key).
    for (auto other = shortcuts_.begin(); other != shortcuts_.end(); ++other) {
        if (other.key() != actionId && sameKeys(other.value(), keys)) {
            other.value().clear();
            if (!isToolChordId(other.key()))
                settings.setValue(other.key(), QString());
        }
    }
    // An empty text unbinds the action for this run; the next start has its default again, unless
    // another action holds that chord by then.
    it.value() = keys;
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

void AppController::triggerAction(const QString& actionId)
{
    // Ids compare exactly; an unknown one does nothing.
    for (const ActionRow& row : kActions) {
        if (actionId == QLatin1String(row.id)) {
            row.run(*this);
            return;
        }
    }
}
