#pragma once

#include "core/languages_locales.h"
#include "core/registry.h"
#include "model/album_model.h"
#include "model/local/app_settings.h"
#include "model/local/download_record.h"
#include "model/local/settings.h"

#include <memory>
#include <optional>

namespace zd {

// Keeps the settings and the download list between runs. Owns the one
// settings object, which stores itself through this service whenever one of
// its values changes.
class DatabaseService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // The settings in effect; not loaded until getSettings first succeeded.
  virtual AppSettings& appSettings() = 0;

  // Loads the stored record (or the first-launch defaults) into the settings
  // object and returns a copy of it. Throws DecodeError when the stored value cannot be read.
  virtual QCoro::Task<std::shared_ptr<Settings>> getSettings() = 0;
  // Stores the current values, then reports them to the analytics service;
  // what every change of the settings object does by itself.
  virtual QCoro::Task<> saveSettings() = 0;
  // The stored download list. Throws DecodeError when it cannot be read.
  virtual QCoro::Task<AlbumList> getHistory() = 0;
  // Stores the list. A burst of saves costs one encoding of the latest list,
  // which reaches the disk shortly after.
  virtual QCoro::Task<> saveHistory(AlbumList albums) = 0;
  // What was downloaded; empty when nothing is stored. A stored record that
  // cannot be read is kept aside (logged) and an empty one is returned.
  virtual DownloadRecord getDownloadRecord() = 0;
  // Stores the record beside the list, written the same way: a burst of
  // saves costs one encoding of the latest record.
  virtual void saveDownloadRecord(DownloadRecord record) = 0;

  // The theme mode handed over when the settings were loaded at start.
  virtual std::optional<ThemeMode> themeMode() const = 0;
  // The interface language (in lower case) and country handed over when the
  // settings were loaded at start.
  virtual std::optional<LocaleCode> interfaceLocale() const = 0;

 Q_SIGNALS:
  void themeModeChanged(zd::ThemeMode mode);
  void interfaceLocaleChanged(const QString& language, const QString& country);
};

}  // namespace zd
