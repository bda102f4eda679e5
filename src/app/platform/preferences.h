/*
 * Interface to text settings looked up by key, whose optional result tells a missing value from an
 * empty one.
 */
#pragma once

#include "platform/plugin.h"

#include <QString>

#include <optional>

namespace zd::platform {

class Preferences : public PluginOf<PluginKind::preferences> {
 public:
  virtual std::optional<QString> value(const QString& key) const = 0;
  virtual void setValue(const QString& key, const QString& value) = 0;
  virtual void remove(const QString& key) = 0;
};

}  // namespace zd::platform
