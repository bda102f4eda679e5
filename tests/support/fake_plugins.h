#pragma once

#include "fake_package_info.h"
#include "platform/file_chooser.h"
#include "platform/folder_paths.h"
#include "platform/plugin_registry.h"
#include "platform/sleep_inhibitor.h"
#include "platform/url_opener.h"

#include <QDir>

#include <memory>

namespace zd::test {

// Folder paths inside one test folder.
class FakeFolderPaths : public platform::FolderPaths {
 public:
  explicit FakeFolderPaths(QString root) : root(std::move(root)) {}
  QString applicationSupport() const override {
    return support.isEmpty() ? root + QStringLiteral("/support") : support;
  }
  QString downloads() const override { return root + QStringLiteral("/Downloads"); }
  QString temporary() const override { return root + QStringLiteral("/tmp"); }
  QList<platform::Volume> mountedVolumes() const override { return volumes; }

  QString root;
  QString support;  // overrides applicationSupport() when set
  QList<platform::Volume> volumes{{QStringLiteral("/"), qint64(500) << 30, qint64(1000) << 30}};
};

// The folder picker: answers what the test set (nothing: cancelled), and
// remembers where it started.
class FakeFileChooser : public platform::FileChooser {
 public:
  QCoro::Task<std::optional<QString>> getDirectoryPath(QString, QString initialDirectory) override {
    startedIn << initialDirectory;
    co_return answer;
  }
  std::optional<QString> answer;
  QStringList startedIn;
};

// Records what it was asked to open; answers `result`.
class FakeUrlOpener : public platform::UrlOpener {
 public:
  bool openUrl(const QUrl& url) override {
    opened << url;
    return result;
  }
  bool openFolder(const QString& path) override {
    opened << QUrl::fromLocalFile(path);
    return result;
  }
  QList<QUrl> opened;
  bool result = true;
};

// Holds or lets go at once, and counts it.
class FakeSleepInhibitor : public platform::SleepInhibitor {
 public:
  void inhibit(const QString& why) override {
    if (held) return;
    held = true;
    ++taken;
    reasons << why;
  }
  void release() override {
    if (!held) return;
    held = false;
    ++released;
  }
  bool isInhibiting() const override { return held; }
  bool held = false;
  int taken = 0;
  int released = 0;
  QStringList reasons;
};

// Registers a plugin for the life of the guard.
template <typename Plugin>
class PluginGuard {
 public:
  explicit PluginGuard(std::shared_ptr<Plugin> p) : plugin(std::move(p)) {
    platform::PluginRegistry::instance().registerPlugin(plugin);
  }
  ~PluginGuard() { platform::PluginRegistry::instance().unregisterPlugin(Plugin::Kind); }
  Plugin* operator->() const { return plugin.get(); }
  std::shared_ptr<Plugin> plugin;
};

}  // namespace zd::test
