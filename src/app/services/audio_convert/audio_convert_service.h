#pragma once

#include "core/registry.h"
#include "services/audio_convert/convert_job.h"

namespace zd {

// Converts finished downloads to the chosen audio format, one at a time.
class AudioConvertService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // Queues the job and returns at once.
  virtual void addToConvertionQueue(ConvertJobPtr job) = 0;
  // Drops the jobs that have not started; the running one is still announced.
  virtual void clearConvertionQueue() = 0;
  // Performs one job; always completes with the same job, never with an error.
  virtual QCoro::Task<ConvertJobPtr> convert(ConvertJobPtr job) = 0;

 signals:
  // Every queued job that was not cleared, once, in the order added.
  void converted(zd::ConvertJobPtr job);
};

}  // namespace zd
