/*
 * Keeps preferences in a public hash, so a test can fill it beforehand or inspect it afterwards
 * without going through the interface. install() returns the same object it registers.
 */
#pragma once

#include "platform/plugin_registry.h"
#include "platform/preferences.h"

#include <QHash>

#include <memory>

namespace zd::test {

// Preferences kept in memory.
class FakePreferences : public platform::Preferences {
 public:
  QHash<QString, QString> values;

  std::optional<QString> value(const QString& key) const override {
    // A stored empty string is still found and returned; only a missing key gives nullopt.
    if (auto it = values.constFind(key); it != values.constEnd()) return *it;
    return std::nullopt;
  }
  void setValue(const QString& key, const QString& value) override { values.insert(key, value); }
  void remove(const QString& key) override { values.remove(key); }

  static std::shared_ptr<FakePreferences> install() {
    auto fake = std::make_shared<FakePreferences>();
    platform::PluginRegistry::instance().registerPlugin(fake);
    return fake;
  }
};

}  // namespace zd::test
