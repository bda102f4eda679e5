#pragma once

#include "core/semver.h"

#include <QString>

#include <optional>

namespace zd {

// Application-wide values, one instance each for the life of the process,
// held by the application's registry.
struct Globals {
  std::optional<QString> token;      // purchase token not yet resolved
  QString appSupportPath;            // application-support folder
  std::optional<QString> userAgent;  // set at the end of the start-up sequence
  SemVer currentVersion{1, 0, 0, {}, {}};
};

}  // namespace zd
