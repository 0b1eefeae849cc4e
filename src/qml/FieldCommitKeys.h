#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The text field of a window whose edit was just committed with Return. Until the user types in it
// again or the focus moves on, the field's own text undo has ended, so the chords with Ctrl, Alt or
// Meta that the window binds (handedChords) pass the field by and reach the window's shortcuts: undo
// and redo straight after Return undo the commit, not nothing. Watches the window's key events.
class FieldCommitKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(QStringList handedChords READ handedChords WRITE setHandedChords NOTIFY handedChordsChanged)
    // True while the item with active focus is a field committed with Return.
    Q_PROPERTY(bool committed READ committed NOTIFY committedChanged)

public:
    explicit FieldCommitKeys(QObject* parent = nullptr);

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    QStringList handedChords() const { return chordTexts_; }
    void setHandedChords(const QStringList& chords);
    bool committed() const { return committed_ != nullptr; }

signals:
    void windowChanged();
    void handedChordsChanged();
    void committedChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCommittedItem(QQuickItem* item);
    bool handsOn(const QKeyEvent& event) const;

    QPointer<QQuickWindow> window_;
    QPointer<QQuickItem> committed_;
    QStringList chordTexts_;
    QList<QKeySequence> chords_;
    QMetaObject::Connection focusConnection_;
};
