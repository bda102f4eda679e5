#pragma once

#include "core/languages_locales.h"
#include "core/registry.h"
#include "model/album_model.h"
#include "model/local/settings.h"

#include <memory>
#include <optional>

namespace zd {

// Keeps the settings and the download list between runs. Holds the one
// current Settings record, which services and screens change in place
// before asking for it to be saved.
class DatabaseService : public Service {
  Q_OBJECT
 public:
  using Service::Service;

  // The current record; null until the settings were first loaded.
  virtual std::shared_ptr<Settings> settings() const = 0;

  // Loads the stored record (or the first-launch defaults), makes it the
  // current one and returns it. Throws DecodeError when the stored value cannot be read.
  virtual QCoro::Task<std::shared_ptr<Settings>> getSettings() = 0;
  // Stores the current record, then reports it to the analytics service.
  virtual QCoro::Task<> saveSettings() = 0;
  // The stored download list. Throws DecodeError when it cannot be read.
  virtual QCoro::Task<AlbumList> getHistory() = 0;
  // Stores the list. A burst of saves costs one encoding of the latest list,
  // which reaches the disk shortly after.
  virtual QCoro::Task<> saveHistory(AlbumList albums) = 0;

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
