#pragma once

#include "services/audio_convert/audio_convert_service.h"
#include "services/audio_convert/convert_plan.h"
#include "services/audio_convert/convert_queue.h"
#include "services/audio_convert/ffmpeg_command.h"

#include <functional>
#include <memory>

namespace zd {

class Logger;

// A step of the download pipeline, as reported to the analytics step log.
struct DownloadStepReport {
  QString format, quality, trackId, isrc, step, status;
};

class AudioConvertServiceImpl : public AudioConvertService {
  Q_OBJECT
 public:
  explicit AudioConvertServiceImpl(Registry& registry);
  ~AudioConvertServiceImpl() override;

  QCoro::Task<> onInit() override;
  void addToConvertionQueue(ConvertJobPtr job) override;
  void clearConvertionQueue() override;
  QCoro::Task<ConvertJobPtr> convert(ConvertJobPtr job) override;

  // The work of convert on the values it reads from the track: completes with
  // the output path, or nothing when the conversion failed before or while
  // starting ffmpeg (reported and logged).
  QCoro::Task<std::optional<QString>> convertSource(ConvertSource source, bool needsConversion);

  ConvertQueue& queue() { return *m_queue; }
  FFMpegHelper* ffmpeg() const { return m_ffmpeg.get(); }

  using StepReporter = std::function<void(const DownloadStepReport&)>;
  void setStepReporter(StepReporter reporter) { m_reportStep = std::move(reporter); }
  void setTimeLimit(ConvertTimeLimit limit) { m_timeLimit = limit; }

 private:
  QCoro::Task<QString> convertFile(const ConvertSource& source, bool needsConversion);

  Logger& m_log;
  ConvertQueue* m_queue;
  std::unique_ptr<FFMpegHelper> m_ffmpeg;
  StepReporter m_reportStep;
  ConvertTimeLimit m_timeLimit;
};

}  // namespace zd
