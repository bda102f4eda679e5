/*
 * Supplies fixed package and system facts through public fields that the getters read at each
 * call. install() returns the same object it registers, so a test can change a field afterwards
 * and the next getter call shows it. The registration has no matching removal here.
 */
#pragma once

#include "platform/package_info.h"
#include "platform/plugin_registry.h"

#include <memory>

namespace zd::test {

// Package and system information with values a test chooses.
class FakePackageInfo : public platform::PackageInfoProvider {
 public:
  platform::PackageInfo info{QStringLiteral("Zembra Downloader"), QStringLiteral("com.zembra.downloader"),
                             QStringLiteral("1.0.0"), QStringLiteral("1")};
  QString os = QStringLiteral("linux");
  QString version = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  QLocale locale = QLocale(QStringLiteral("fr_FR"));

  platform::PackageInfo packageInfo() const override { return info; }
  QString osName() const override { return os; }
  QString osVersion() const override { return version; }
  QLocale systemLocale() const override { return locale; }
  // Unlike the other answers, this one has no field behind it and cannot be changed by a test.
  QString executablePath() const override { return QStringLiteral("/opt/zembra/Zembra_Downloader"); }

  // Registers a new fake in the application's plugin registry.
  static std::shared_ptr<FakePackageInfo> install() {
    auto fake = std::make_shared<FakePackageInfo>();
    platform::PluginRegistry::instance().registerPlugin(fake);
    return fake;
  }
};

}  // namespace zd::test
