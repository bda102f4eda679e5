#pragma once

#include <QString>

namespace zd {

// Files are downloaded from https and http addresses only. Anything else the
// store (or a hand-edited list) might hand over is refused before a request
// is made or a file is touched: a local file ("file:") would be copied into
// the music folder, a named pipe would block whoever opens it, and "data:",
// "qrc:", "ftp:", relative and empty addresses are no download at all.
//
// Empty when the address may be downloaded; otherwise why not, in a form fit
// for the log (the address itself is never quoted: it may carry a signature).
QString downloadAddressProblem(const QString& url);

}  // namespace zd
