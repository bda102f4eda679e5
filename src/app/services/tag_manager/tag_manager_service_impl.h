#pragma once

#include "services/tag_manager/keyed_lock.h"
#include "services/tag_manager/tag_manager_service.h"

namespace zd {

struct Globals;
class Logger;

class TagManagerServiceImpl : public TagManagerService {
  Q_OBJECT
 public:
  // Takes the application-wide values (its support folder) from the registry.
  explicit TagManagerServiceImpl(Registry& registry);

  QCoro::Task<bool> writeTags(QString audioFilePath, std::optional<QString> coverPath, TagValues values) override;
  QCoro::Task<QString> getExecutablePath() override;

 private:
  QCoro::Task<bool> runTagger(QString audioFilePath, std::optional<QString> coverPath, TagValues values);
  QCoro::Task<QString> installTaggerCopy();

  Globals& m_globals;
  Logger& m_log;
  // Taggings of one folder share "folder.jpg" and may share a configuration
  // file name: they run one after the other.
  KeyedLock* m_locks;
};

}  // namespace zd
