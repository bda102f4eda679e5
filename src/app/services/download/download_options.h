#pragma once

#include <QString>
#include <QtGlobal>

#include <chrono>

namespace zd {

class DatabaseService;
class Settings;

// How the download services are made: the composition root takes the
// defaults, tests and benchmarks change them.
struct DownloadOptions {
  QString storeApiBase;                           // empty: the build setting
  std::chrono::milliseconds retryDelay{5000};     // before an automatic retry
  std::chrono::milliseconds stallTimeout{60000};  // of every download
  // Every finished file is decoded to its end and its checksum recorded.
  // Off only where conversion and tagging are fakes that write no audio,
  // and for a benchmark (ZEMBRA_SKIP_FILE_CHECKS=1).
  bool verifyFiles = !qEnvironmentVariableIsSet("ZEMBRA_SKIP_FILE_CHECKS");
};

// The settings in effect; null until they were first loaded (or without a database).
const Settings* loadedSettings(DatabaseService* database);

}  // namespace zd
