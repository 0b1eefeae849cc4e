#pragma once

#include <QString>

namespace ornik::fs {

// Moves folder `source` to `target`. An existing `target` is swapped with `source` in one step
// (renameat2 with RENAME_EXCHANGE), so that at every moment `target` holds either the old or the new
// copy; the old copy, now at `source`, is then deleted. Where the file system refuses the exchange
// (EINVAL, ENOSYS), the old copy is renamed aside to target + ".previous" first and deleted only once
// `source` is in place; if that move fails it is renamed back. A crash between those two renames leaves
// only the ".previous" copy, which the owner of the folder restores at its next start.
// A stale target + ".previous" is removed when `target` exists. Messages: "cannot replace %1" (target),
// "cannot move %1 into place" (source); on failure `target` is as it was.
bool replaceFolder(const QString& source, const QString& target, QString* error);

// Tests only: true makes replaceFolder take the two-rename path of file systems that refuse the exchange.
void setFolderExchangeRefusedForTesting(bool refused);

} // namespace ornik::fs
