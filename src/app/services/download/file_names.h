#pragma once

#include "model/goodie_model.h"

#include <QSet>
#include <QString>

namespace zd {

// Names of the files an album's downloads are saved under.
namespace fileNames {

// The file name of a goodie: its description followed by the extension of
// its address, or the last segment of the address; cleaned for the file
// system. The query of a (signed) address never becomes part of the name.
QString goodieFileName(const GoodieModel& goodie);

// How names are compared for collisions: file systems that ignore case
// would put "Booklet.pdf" and "booklet.pdf" into one file.
QString collisionKey(const QString& name);

// name when its key is not taken, otherwise the first free of
// "stem (2).ext", "stem (3).ext", ...
QString distinctFileName(const QString& name, const QSet<QString>& takenKeys);

}  // namespace fileNames
}  // namespace zd
