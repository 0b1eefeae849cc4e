#pragma once

#include "fs/FileLock.h"

#include <QString>
#include <QStringList>

// The recovery copies of the running windows, one file per window in the recovery folder: "autosave.json"
// for the first, "autosave-2.json", "autosave-3.json" and so on for windows started while it runs. A
// window holds the lock file of its own copy ("<file>.lock") for its life, so another window never writes
// it, never offers it and never sweeps its ".tmp". A copy whose lock nobody holds was left by a window
// that ended without removing it (a crash): a window holds the newest such copy while it offers it.
//
// Threads: the owner's (GUI) thread only.
class RecoveryFiles
{
public:
    // The file of slot 1, which is also the name of the single copy older versions wrote.
    static QString firstPath(const QString& folder);
    // Every recovery copy in `folder`, held or not.
    static QStringList copiesIn(const QString& folder);

    // Holds the window's own slot in `folder` (the lowest one no window holds and no copy fills) and offers
    // the newest copy no running window holds. Removes the ".tmp" of every slot it takes. False when the
    // folder or the lock files cannot be made.
    bool claim(const QString& folder);
    // Takes an own slot when claim() could not (the folder may have become writable since).
    bool claimOwn();

    // The window's own copy; slot 1's name when no slot could be held, so writes still say why they fail.
    QString ownPath() const { return own_.isLocked() ? pathOf(ownSlot_) : firstPath(folder_); }
    bool ownHeld() const { return own_.isLocked(); }

    bool hasOffer() const { return offer_.isLocked(); }
    QString offeredPath() const { return offer_.isLocked() ? pathOf(offerSlot_) : QString(); }
    // Offers the newest copy no running window holds, in place of the one offered; false when none is left.
    bool offerNext();

    // The offered copy is gone (declined, or removed with the window's own): removes its file and offers
    // nothing. When its slot is lower than the own slot and the own copy is not on disk, the window moves
    // into it, so that a lone window keeps the first name.
    void dropOffer();
    // The offered copy was restored: it becomes the window's own, in place of the slot it had (whose copy
    // the caller removes first).
    void adoptOffer();
    // Lets the offered copy go without touching it: the next window to start offers it.
    void releaseOffer() { offer_.unlock(); }

private:
    QString pathOf(int slot) const;
    bool lockSlot(int slot, ornik::fs::FileLock* lock) const;

    QString folder_;
    int ownSlot_ = 0;
    ornik::fs::FileLock own_;
    int offerSlot_ = 0;
    ornik::fs::FileLock offer_;
};
