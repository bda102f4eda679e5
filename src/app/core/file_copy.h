#pragma once

#include <QString>

namespace zd {

// Copies `source` to `target` without hard links, rename flags, O_TMPFILE or
// reflinks, which network shares and FUSE filesystems often refuse: the bytes
// go into a temporary name beside the target (same folder, so the rename
// stays on one filesystem), which a plain rename then moves into place. The
// temporary file is removed on failure, and an existing target is replaced.
// Blocks on the disk: run it on the file-work pool (core/file_work.h).
// Returns an empty text on success, else why it failed.
QString copyIntoPlaceBlocking(const QString& source, const QString& target);

}  // namespace zd
