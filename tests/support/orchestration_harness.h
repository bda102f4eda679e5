#pragma once

// The application's services as the composition root makes them, in a
// temporary profile: the real database, analytics and download services, and
// either the real conversion and tagging services or recording stand-ins.

#include "core/download_manager/download_manager.h"
#include "core/globals.h"
#include "core/registry.h"
#include "core/ui/dialogs.h"
#include "coro_test.h"
#include "fake_plugins.h"
#include "model/local/settings.h"
#include "services/analytics/analitycs_service.h"
#include "services/audio_convert/audio_convert_service.h"
#include "services/database/database_service.h"
#include "services/download/download_lists_service.h"
#include "services/download/download_queue_service_impl.h"
#include "services/download/extras_service.h"
#include "services/download/library_service_impl.h"
#include "services/download/list_editing_service.h"
#include "services/download/purchase_intake_service_impl.h"
#include "services/download/track_pipeline_service.h"
#include "services/services_bindings.h"
#include "services/tag_manager/tag_manager_service.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace zd::test {

// Answers each dialog at once, so no flow waits for a user. The counters tell how often a dialog
// was asked for; clearQueueAnswer is the reply to the clear-queue question and must be set before
// it is asked.
class RecordingDialogs : public Dialogs {
 public:
  int downloadingErrors = 0;
  int diskSpaceErrors = 0;
  int folderNotWritableErrors = 0;
  QCoro::Task<bool> showDownloadingError() override {
    ++downloadingErrors;
    co_return true;
  }
  QCoro::Task<bool> showConnectionError() override { co_return true; }
  QCoro::Task<bool> showFolderNotWritableError(QString) override {
    ++folderNotWritableErrors;
    co_return true;
  }
  int clearQueueDialogs = 0;
  bool clearQueueAnswer = false;
  QCoro::Task<bool> showClearQueueDialog() override {
    ++clearQueueDialogs;
    co_return clearQueueAnswer;
  }
  void showDiskSpaceError() override { ++diskSpaceErrors; }
  QCoro::Task<> showUpdateDialog(std::function<QCoro::Task<>()>) override { co_return; }
};

// Keeps the jobs; the test announces them as converted when it wants.
class RecordingConvertService : public AudioConvertService {
 public:
  QList<ConvertJobPtr> jobs;
  int clears = 0;
  void addToConvertionQueue(ConvertJobPtr job) override { jobs.append(job); }
  // Only counted: jobs keeps its entries, so a test can still announce one after a clear.
  void clearConvertionQueue() override { ++clears; }
  // Hands the job back unchanged; no audio is written.
  QCoro::Task<ConvertJobPtr> convert(ConvertJobPtr job) override { co_return job; }
  void announce(const ConvertJobPtr& job) { Q_EMIT converted(job); }
};

// Notes the arguments of each call and touches no file. Setting result to false makes later calls
// report a failure.
class RecordingTagManager : public TagManagerService {
 public:
  struct Call {
    QString audioPath;
    std::optional<QString> coverPath;
    TagValues values;
  };
  QList<Call> calls;
  bool result = true;
  QCoro::Task<bool> writeTags(QString audioFilePath, std::optional<QString> coverPath, TagValues values) override {
    calls.append({audioFilePath, coverPath, values});
    co_return result;
  }
  QCoro::Task<QString> getExecutablePath() override { co_return QStringLiteral("ERROR"); }
};

class RecordingAnalytics : public AnalitycsService {
 public:
  struct Step {
    QString trackId, step, status, format, quality;
  };
  QList<QStringList> downloads;  // item type, format, quality
  QList<Step> steps;
  void initMixpanel() override {}
  void trackSettings(bool, const QString&, const QString&, const QString&, const QString&, qint64, bool,
                     bool) override {}
  void trackDownload(const QString& itemType, const QString& itemFormat, const QString& itemQuality) override {
    downloads.append({itemType, itemFormat, itemQuality});
  }
  void trackDownloadStep(const QString& format, const QString& quality, const QString& trackId, const QString&,
                         const QString& step, const QString& status) override {
    steps.append({trackId, step, status, format, quality});
  }
  // Gives the track's steps in the order they were reported, each as "step/status".
  QStringList stepsOf(const QString& trackId) const {
    QStringList out;
    for (const Step& s : steps)
      if (s.trackId == trackId) out << s.step + QLatin1Char('/') + s.status;
    return out;
  }
};

// The defaults suit tests: the store address is on the local machine and the waits are short, with
// 20 ms between retries.
struct HarnessOptions {
  bool realPipeline = false;  // real ffmpeg conversion and tagger
  QString storeApiBase = QStringLiteral("http://127.0.0.1:9/v4");
  std::chrono::milliseconds retryDelay{20};
  std::chrono::milliseconds stallTimeout{5000};
};

class OrchestrationHarness {
 public:
  explicit OrchestrationHarness(HarnessOptions options = {})
      : folders(std::make_shared<FakeFolderPaths>(dir.path())), dialogs(std::make_shared<RecordingDialogs>()) {
    // Nothing leaves the machine; the profile is the temporary folder.
    qputenv("ZEMBRA_ANALYTICS_TOKEN", "");
    // The registry gets a plain pointer, while the dialogs member keeps the object alive. That
    // member is declared before registry and so outlives it.
    registry.putInstance<Dialogs>(dialogs.get());
    ServicesBindings::dependencies(registry);
    // Set before the database service is looked up below, so that the path already points into the
    // temporary folder.
    registry.find<Globals>().appSupportPath = dir.path() + QStringLiteral("/support");
    if (!options.realPipeline) {
      registry.lazyPut<AnalitycsService>(
          [this](Registry&) -> std::unique_ptr<AnalitycsService> { return make(fakeAnalytics); });
      registry.lazyPut<AudioConvertService>(
          [this](Registry&) -> std::unique_ptr<AudioConvertService> { return make(fakeConvert); });
      registry.lazyPut<TagManagerService>(
          [this](Registry&) -> std::unique_ptr<TagManagerService> { return make(fakeTags); });
    }
    DownloadOptions serviceOptions;
    serviceOptions.storeApiBase = options.storeApiBase;
    serviceOptions.retryDelay = options.retryDelay;
    serviceOptions.stallTimeout = options.stallTimeout;
    // The fake conversion and tagging write no audio to decode.
    serviceOptions.verifyFiles = options.realPipeline;
    ServicesBindings::downloadServices(registry, serviceOptions);
    database = &registry.find<DatabaseService>();
    // The settings are read before the download service starts, as at start-up.
    runTask(loadSettings(database));
    // Fixed settings, so that a test does not depend on the defaults: the music folder lies in the
    // temporary folder and two downloads may run at once.
    database->appSettings().update([this](Settings& s) {
      s.storageLocation = music();
      s.defaultAudioFormat = QStringLiteral("FLAC");
      s.coverDownload = true;
      s.goodiesDownload = true;
      s.simultaneousDownload = 2;
      s.isFirstLaunch = false;
    });
    // The casts are unchecked: the registry must hold the Impl classes under these interfaces, or
    // the pointers are invalid.
    queue = static_cast<DownloadQueueServiceImpl*>(&registry.find<DownloadQueueService>());
    lists = &registry.find<DownloadListsService>();
    editing = &registry.find<ListEditingService>();
    intake = static_cast<PurchaseIntakeServiceImpl*>(&registry.find<PurchaseIntakeService>());
    library = static_cast<LibraryServiceImpl*>(&registry.find<LibraryService>());
    extras = &registry.find<ExtrasService>();
    pipeline = &registry.find<TrackPipelineService>();
    manager = &registry.find<DownloadManager>();
    registry.find<AudioConvertService>();
    registry.find<TagManagerService>();
  }

  ~OrchestrationHarness() {
    // The download services go first, while the conversion, tagging, database and analytics
    // services are still registered. The members are destroyed only after this body, in reverse
    // order of declaration: registry, dialogs, folders, then dir.
    ServicesBindings::removeDownloadServices(registry);
    registry.unregister<AudioConvertService>();
    registry.unregister<TagManagerService>();
    registry.unregister<DatabaseService>();
    registry.unregister<AnalitycsService>();
  }

  QString music() const { return dir.path() + QStringLiteral("/Music"); }
  AppSettings& settings() { return database->appSettings(); }

  // Must stay the first member: folders is built from its path, and the folder must be removed
  // after everything that may hold files in it.
  QTemporaryDir dir;
  PluginGuard<platform::FolderPaths> folders;
  std::shared_ptr<RecordingDialogs> dialogs;
  Registry registry;
  // This and the service pointers below do not own their objects; they must not be used once the
  // services are unregistered.
  DatabaseService* database = nullptr;
  // The download services.
  DownloadListsService* lists = nullptr;
  ListEditingService* editing = nullptr;
  PurchaseIntakeServiceImpl* intake = nullptr;
  LibraryServiceImpl* library = nullptr;
  ExtrasService* extras = nullptr;
  TrackPipelineService* pipeline = nullptr;
  DownloadQueueServiceImpl* queue = nullptr;
  DownloadManager* manager = nullptr;
  RecordingConvertService* fakeConvert = nullptr;  // when not real
  RecordingTagManager* fakeTags = nullptr;         // when not real
  RecordingAnalytics* fakeAnalytics = nullptr;     // when not real

  // The cast holds because the constructor fills folders with a FakeFolderPaths.
  FakeFolderPaths& folderPaths() { return static_cast<FakeFolderPaths&>(*folders.plugin); }

 private:
  template <typename T>
  static std::unique_ptr<T> make(T*& keep) {
    // Notes the address before ownership goes to the caller, so the noted pointer is good only as
    // long as the new owner keeps the object.
    auto made = std::make_unique<T>();
    keep = made.get();
    return made;
  }
  // Static, with the database as a parameter, so the coroutine does not depend on the harness,
  // which is still under construction when it runs.
  static QCoro::Task<bool> loadSettings(DatabaseService* database) {
    co_await database->getSettings();
    co_return true;
  }
};

}  // namespace zd::test
