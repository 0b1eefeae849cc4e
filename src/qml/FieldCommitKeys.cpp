/*
 * Watches a window's key events to remember the single-line field in which Return was last
 * pressed, and keeps the handed chords from that field. A plain key, a focus move or a new window
 * forgets it, all through setCommittedItem(). Qt sends ShortcutOverride ahead of the KeyPress, and
 * only the former is ever held back.
 */
#include "FieldCommitKeys.h"

#include <QKeyEvent>

namespace {

constexpr Qt::KeyboardModifiers kChordModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

// A modifier pressed on the way to a chord is a key press of its own. Without this test, Shift
// pressed first for Ctrl+Shift+Z would count as typing and end the commit.
bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
        || key == Qt::Key_AltGr;
}

// A single-line text field: Return ends its edit (a multi-line one takes it as a new line).
bool isLineField(const QQuickItem* item)
{
    // Tested by class name, which also matches derived types such as the TextField of Qt Quick
    // Controls.
    return item && item->inherits("QQuickTextInput");
}

} // namespace

FieldCommitKeys::FieldCommitKeys(QObject* parent)
    : QObject(parent)
{
}

void FieldCommitKeys::setWindow(QQuickWindow* window)
{
    if (window_ == window)
        return;
    if (window_) {
        window_->removeEventFilter(this);
        disconnect(focusConnection_);
    }
    window_ = window;
    setCommittedItem(nullptr);
    if (window_) {
        window_->installEventFilter(this);
        focusConnection_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, [this] {
            if (window_ && window_->activeFocusItem() != committed_)
                setCommittedItem(nullptr);
        });
    }
    emit windowChanged();
}

void FieldCommitKeys::setHandedChords(const QStringList& chords)
{
    if (chords == chordTexts_)
        return;
    chordTexts_ = chords;
    chords_.clear();
    for (const QString& text : chords) {
        const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
        // Text that parses to no key is left out here, but handedChords still returns it.
        if (!sequence.isEmpty())
            chords_.append(sequence);
    }
    emit handedChordsChanged();
}

void FieldCommitKeys::setCommittedItem(QQuickItem* item)
{
    // Only a change between some item and none is signalled, not a move from one field to another.
    const bool was = committed();
    committed_ = item;
    if (committed() != was)
        emit committedChanged();
}

bool FieldCommitKeys::handsOn(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (!(modifiers & kChordModifiers) || isModifierKey(event.key()))
        return false;
    const QKeySequence pressed(QKeyCombination(modifiers, Qt::Key(event.key())));
    for (const QKeySequence& chord : chords_) {
        // A chord of several steps, such as "Ctrl+K, Ctrl+C", never matches a single press.
        if (chord.count() == 1 && chord[0] == pressed[0])
            return true;
    }
    return false;
}

bool FieldCommitKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the keypad carries KeypadModifier; without the mask it would not count as a
        // plain Return.
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
            QQuickItem* focus = window_->activeFocusItem();
            // Return in anything but a line field clears an earlier commit.
            setCommittedItem(isLineField(focus) ? focus : nullptr);
        } else if (!isModifierKey(key->key()) && !(modifiers & kChordModifiers)) {
            // Typing in the field again opens a new edit, with its own undo.
            setCommittedItem(nullptr);
        }
        return false;
    }
    case QEvent::ShortcutOverride: {
        // Left unaccepted and kept from the field, the chord goes on to the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        if (committed_ && committed_ == window_->activeFocusItem() && handsOn(*key)) {
            key->ignore();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}
