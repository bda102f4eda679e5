#pragma once

#include "platform/error_reporting_native.h"
#include "platform/ffmpeg_runner.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/link_handler.h"
#include "platform/package_info.h"
#include "platform/preferences.h"
#include "platform/screen_info.h"
#include "platform/url_opener.h"
#include "platform/window_size_limits.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWindow>

#include <map>

class QSettings;

namespace zd::host {

// The plugins that Qt alone serves, the same on every platform.

class QtWindowSizeLimits : public platform::WindowSizeLimits {
 public:
  explicit QtWindowSizeLimits(QWindow* window) : m_window(window) {}
  void setMinWindowSize(QSize size) override;
  void setMaxWindowSize(QSize size) override;

 private:
  QPointer<QWindow> m_window;
};

class QtFfmpegRunner : public platform::FfmpegRunner {
 public:
  // program: empty to look for "ffmpeg" on PATH.
  explicit QtFfmpegRunner(QString program = {});
  QCoro::Task<platform::ProcessResult> execute(QStringList arguments,
                                               std::optional<std::chrono::milliseconds> timeLimit) override;
  QString programPath() const override;

 private:
  QString m_program;
};

// Registered only: the folder pickers of the screens are QML dialogs.
class QtFileChooser : public platform::FileChooser {
 public:
  QCoro::Task<std::optional<QString>> getDirectoryPath(QString title, QString initialDirectory) override;
};

class QtPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override;
  QString osName() const override;
  QString osVersion() const override;
  QLocale systemLocale() const override;
  QString executablePath() const override;
};

class QtFolderPaths : public platform::FolderPaths {
 public:
  QString applicationSupport() const override;
  QString downloads() const override;
  QString temporary() const override;
  QList<platform::Volume> mountedVolumes() const override;
};

// Every link that reaches the application, whichever way it came, goes
// through deliver(). Links opened through the system arrive as a
// QFileOpenEvent, at launch as well as while the application runs (the way
// macOS hands a custom-scheme link to a Qt application); the Linux host adds
// the links of later starts.
class QtLinkHandler : public QObject, public platform::LinkHandler {
  Q_OBJECT
 public:
  // scheme: the only scheme taken from a file-open event.
  explicit QtLinkHandler(QString scheme = QStringLiteral("zmb"), QObject* parent = nullptr);
  int addListener(Listener listener) override;
  void removeListener(int id) override;
  // The scheme is declared by the desktop entry or the bundle's Info.plist.
  void registerScheme(const QString& scheme) override;
  void deliver(const QString& url);

  // The link's text as the system passed it, escapes kept.
  static QString linkText(const QUrl& url);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString m_scheme;
  std::map<int, Listener> m_listeners;
  QStringList m_early;  // links that arrived before any listener
  int m_nextId = 1;
};

class QtScreenInfo : public platform::ScreenInfo {
 public:
  QList<platform::Display> displays() const override;
  platform::Display primaryDisplay() const override;
};

class QtErrorReportingNative : public platform::ErrorReportingNative {
 public:
  QMap<QString, QString> deviceContext() const override;
};

// Registered only; backed by QSettings.
class QtPreferences : public platform::Preferences {
 public:
  QtPreferences();
  ~QtPreferences() override;
  std::optional<QString> value(const QString& key) const override;
  void setValue(const QString& key, const QString& value) override;
  void remove(const QString& key) override;

 private:
  QSettings* m_settings;
};

class QtUrlOpener : public platform::UrlOpener {
 public:
  bool openUrl(const QUrl& url) override;
  bool openFolder(const QString& path) override;
};

}  // namespace zd::host
