#pragma once

#include "core/registry.h"
#include "services/tag_manager/tag_values.h"

#include <optional>

namespace zd {

// Writes tags and cover into finished audio files through the tagger program.
class TagManagerService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // Tags the audio file; coverPath, when given, is copied to "folder.jpg"
  // beside it first. True when the tagger ran and exited with 0; false on
  // every failure, never an error.
  virtual QCoro::Task<bool> writeTags(QString audioFilePath, std::optional<QString> coverPath, TagValues values) = 0;

  // Installs the tagger when needed; its full path, or "ERROR".
  virtual QCoro::Task<QString> getExecutablePath() = 0;
};

}  // namespace zd
