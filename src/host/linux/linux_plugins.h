#pragma once

#include "linux/linux_system_colors.h"
#include "platform/error_reporting_native.h"
#include "platform/ffmpeg_runner.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/link_handler.h"
#include "platform/package_info.h"
#include "platform/preferences.h"
#include "platform/screen_info.h"
#include "platform/url_opener.h"
#include "platform/window_manager.h"
#include "platform/window_size_limits.h"

#include <QList>
#include <QPointer>
#include <QWindow>

#include <map>

class QSettings;

namespace zd::host {

class SingleInstance;

// The Linux halves of the platform plugins, built on Qt.

class LinuxWindowSizeLimits : public platform::WindowSizeLimits {
 public:
  explicit LinuxWindowSizeLimits(QWindow* window) : m_window(window) {}
  void setMinWindowSize(QSize size) override;
  void setMaxWindowSize(QSize size) override;

 private:
  QPointer<QWindow> m_window;
};

class LinuxFfmpegRunner : public platform::FfmpegRunner {
 public:
  // program: empty to look for "ffmpeg" on PATH.
  explicit LinuxFfmpegRunner(QString program = {});
  QCoro::Task<platform::ProcessResult> execute(QStringList arguments) override;
  QString programPath() const override;

 private:
  QString m_program;
};

// Registered only: the folder pickers of the screens are QML dialogs.
class LinuxFileChooser : public platform::FileChooser {
 public:
  QCoro::Task<std::optional<QString>> getDirectoryPath(QString title, QString initialDirectory) override;
};

class LinuxPackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo packageInfo() const override;
  QString osName() const override;
  QString osVersion() const override;
  QLocale systemLocale() const override;
  QString executablePath() const override;
};

class LinuxFolderPaths : public platform::FolderPaths {
 public:
  QString applicationSupport() const override;
  QString downloads() const override;
  QString temporary() const override;
  QList<platform::Volume> mountedVolumes() const override;
};

// Links from the launch of other instances (through SingleInstance).
class LinuxLinkHandler : public platform::LinkHandler {
 public:
  explicit LinuxLinkHandler(SingleInstance* instance);
  int addListener(Listener listener) override;
  void removeListener(int id) override;
  void registerScheme(const QString& scheme) override;
  QString unavailableReason() const override;
  void deliver(const QString& url);

 private:
  QPointer<SingleInstance> m_instance;
  std::map<int, Listener> m_listeners;
  QStringList m_early;  // links that arrived before any listener
  int m_nextId = 1;
};

class LinuxScreenInfo : public platform::ScreenInfo {
 public:
  QList<platform::Display> displays() const override;
  platform::Display primaryDisplay() const override;
};

class LinuxErrorReportingNative : public platform::ErrorReportingNative {
 public:
  QMap<QString, QString> deviceContext() const override;
};

// Registered only; backed by QSettings.
class LinuxPreferences : public platform::Preferences {
 public:
  LinuxPreferences();
  ~LinuxPreferences() override;
  std::optional<QString> value(const QString& key) const override;
  void setValue(const QString& key, const QString& value) override;
  void remove(const QString& key) override;

 private:
  QSettings* m_settings;
};

class LinuxUrlOpener : public platform::UrlOpener {
 public:
  bool openUrl(const QUrl& url) override;
  bool openFolder(const QString& path) override;
};

class LinuxWindowManager : public platform::WindowManager {
 public:
  explicit LinuxWindowManager(QWindow* window) : m_window(window) {}
  QCoro::Task<> ensureInitialized() override;
  QCoro::Task<> waitUntilReadyToShow(platform::WindowOptions options) override;
  void show() override;
  void focus() override;
  void restore() override;
  void minimize() override;
  void maximize() override;
  void unmaximize() override;
  bool isMaximized() const override;
  bool isFullScreen() const override;
  void setFullScreen(bool fullScreen) override;
  void center() override;
  void setMinimumSize(QSize size) override;
  QSize minimumSize() const override;
  void close() override;
  void startDragging() override;
  bool isVisible() const override;

 private:
  QPointer<QWindow> m_window;
};

// Registers the twelve plugins in their fixed order, then the login-item
// service. window may be null (no window: the window plugins are then left out).
void registerLinuxPlugins(QWindow* window, SingleInstance* instance);

}  // namespace zd::host
