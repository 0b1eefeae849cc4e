/*
 * Decides which numbered recovery file this window writes and which left-over one it offers, with
 * a held lock file as the sign of ownership. claim() drops both locks, takes an own slot that
 * holds no copy, then looks for an offer among the slots that do hold one. The offer later ends in
 * dropOffer(), adoptOffer() or a plain release, and moving its lock into own_ is what changes the
 * window's slot.
 */
#include "controller/RecoveryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QDateTime>

#include <algorithm>

namespace {

// More windows than this at once are not expected; the rest write no copy of their own.
constexpr int kMaxSlots = 1000;

const QString kFirstName = QStringLiteral("autosave.json");

// 1 for "autosave.json", n for "autosave-<n>.json" (n from 2, no leading zero); 0 for any other name.
int slotOf(const QString& name)
{
    if (name == kFirstName)
        return 1;
    const QString prefix = QStringLiteral("autosave-");
    const QString suffix = QStringLiteral(".json");
    if (!name.startsWith(prefix) || !name.endsWith(suffix))
        return 0;
    const QString digits = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
    // Each slot has exactly one name: "autosave-07.json" is refused here, and "autosave-1.json" by
    // the range test below, because slot 1 is the name without a number. Four digits at most keep
    // toInt() far from overflow.
    if (digits.isEmpty() || digits.size() > 4 || digits.startsWith(QLatin1Char('0')))
        return 0;
    // toInt() alone would accept a sign, so "autosave-+5.json" would count as slot 5, whose path
    // is a different file.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    }
    const int slot = digits.toInt();
    return slot >= 2 && slot <= kMaxSlots ? slot : 0;
}

QList<int> filledSlots(const QString& folder)
{
    QList<int> filled;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (const int slot = slotOf(name); slot > 0)
            filled.append(slot);
    }
    return filled;
}

} // namespace

QString RecoveryFiles::firstPath(const QString& folder)
{
    return folder + QLatin1Char('/') + kFirstName;
}

QStringList RecoveryFiles::copiesIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (slotOf(name) > 0)
            paths.append(folder + QLatin1Char('/') + name);
    }
    return paths;
}

QString RecoveryFiles::pathOf(int slot) const
{
    return slot == 1 ? firstPath(folder_) : folder_ + QStringLiteral("/autosave-%1.json").arg(slot);
}

bool RecoveryFiles::lockSlot(int slot, ornik::fs::FileLock* lock) const
{
    if (!lock->tryLock(pathOf(slot) + QStringLiteral(".lock")))
        return false;
    // Nobody writes this slot now: what an interrupted write left is stale.
    QFile::remove(pathOf(slot) + QStringLiteral(".tmp"));
    return true;
}

bool RecoveryFiles::claim(const QString& folder)
{
    folder_ = folder;
    // Both locks go first: claimOwn() returns at once while own_ is locked, and would keep a slot
    // of the former folder.
    own_.unlock();
    offer_.unlock();
    if (!claimOwn())
        return false;
    offerNext();
    return true;
}

bool RecoveryFiles::claimOwn()
{
    if (own_.isLocked())
        return true;
    if (folder_.isEmpty() || !QDir().mkpath(folder_))
        return false;
    for (int slot = 1; slot <= kMaxSlots; ++slot) {
        // With only a crashed window's "autosave.json" in the folder, slot 1 is passed over, the
        // window owns slot 2 and slot 1 is left for offerNext().
        if ((offer_.isLocked() && slot == offerSlot_) || QFileInfo::exists(pathOf(slot)))
            continue;
        ornik::fs::FileLock lock;
        if (!lockSlot(slot, &lock))
            continue;
        // A copy that appeared meanwhile belongs to a window that has just ended: left to be offered.
        if (QFileInfo::exists(pathOf(slot)))
            continue;
        own_ = std::move(lock);
        ownSlot_ = slot;
        return true;
    }
    return false;
}

bool RecoveryFiles::offerNext()
{
    offer_.unlock();
    struct Candidate
    {
        int slot;
        QDateTime modified;
    };
    QList<Candidate> candidates;
    for (const int slot : filledSlots(folder_)) {
        // ownSlot_ means something only while own_ is locked, so the lock is tested first; the
        // window's own copy is never offered to itself.
        if (!own_.isLocked() || slot != ownSlot_)
            candidates.append({slot, QFileInfo(pathOf(slot)).lastModified()});
    }
    // Newest first; of two copies with the same time the lower slot wins, so the order does not
    // depend on the directory listing.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.slot < b.slot;
    });
    for (const Candidate& candidate : std::as_const(candidates)) {
        ornik::fs::FileLock lock;
        if (!lockSlot(candidate.slot, &lock))
            continue; // a running window's
        // Only a plain file that opens is offered (a pipe would block the read).
        const QFileInfo info(pathOf(candidate.slot));
        QFile copy(info.filePath());
        if (info.isSymLink() || !info.isFile() || !copy.open(QIODevice::ReadOnly))
            continue;
        offer_ = std::move(lock);
        offerSlot_ = candidate.slot;
        return true;
    }
    return false;
}

void RecoveryFiles::dropOffer()
{
    if (!offer_.isLocked())
        return;
    // Removed while the lock is still held, so no window that respects the locks can take the slot
    // in between.
    QFile::remove(pathOf(offerSlot_));
    // With offer 1, own slot 2 and no "autosave-2.json", the window moves to slot 1 and later
    // writes go to "autosave.json". If its own copy exists it stays, since moving would leave that
    // copy without a lock.
    if (own_.isLocked() && offerSlot_ < ownSlot_ && !QFileInfo::exists(pathOf(ownSlot_))) {
        own_ = std::move(offer_);
        ownSlot_ = offerSlot_;
    }
    offer_.unlock();
}

void RecoveryFiles::adoptOffer()
{
    if (!offer_.isLocked())
        return;
    // The file stays on disk and the window's next copy replaces it. offerSlot_ may keep its old
    // number, because it is read only while offer_ is locked.
    own_ = std::move(offer_);
    ownSlot_ = offerSlot_;
}
