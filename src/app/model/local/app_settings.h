#pragma once

#include "model/local/settings.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>

#include <functional>

namespace zd {

// The user's settings while the application runs: one observable property
// per setting of the table in settings.h, with its change signal. The
// database service owns the one instance and stores it whenever a value
// changes; screens bind to the properties and services read them or listen
// to their signals.
//
// A property reads what the setting's absence means (the table's last
// column) while the setting is absent; record() tells an absent value from a
// present one.
class AppSettings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Owned by the database service")
#define ZD_SETTING_PROPERTY(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  Q_PROPERTY(Type property READ property WRITE set##Name NOTIFY property##Changed)
  ZD_SETTINGS(ZD_SETTING_PROPERTY)
#undef ZD_SETTING_PROPERTY
  // False until the stored settings (or the first-launch defaults) were loaded.
  Q_PROPERTY(bool loaded READ isLoaded NOTIFY loadedChanged)

 public:
  explicit AppSettings(QObject* parent = nullptr);

  const Settings& record() const { return m_record; }
  bool isLoaded() const { return m_loaded; }

  // Takes the values of a loaded record; nothing is stored.
  void load(const Settings& record);
  // Changes several values at once: when any of them differs, the record is
  // stored once (edited), then each changed value announces itself. Setting
  // a value it already has does nothing.
  void update(const std::function<void(Settings&)>& edit);

#define ZD_SETTING_ACCESSORS(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  Type property() const { return m_record.effective##Name(); }                         \
  void set##Name(const Type& value) {                                                  \
    update([&value](Settings& s) { s.name = value; });                                 \
  }
  ZD_SETTINGS(ZD_SETTING_ACCESSORS)
#undef ZD_SETTING_ACCESSORS

 Q_SIGNALS:
#define ZD_SETTING_SIGNAL(Type, name, property, Name, key, firstLaunch, whenAbsent) void property##Changed();
  ZD_SETTINGS(ZD_SETTING_SIGNAL)
#undef ZD_SETTING_SIGNAL
  void loadedChanged();
  // A change through update() that is to be stored; sent before the
  // signals of the changed values, so that whoever shows a value finds it stored.
  void edited();

 private:
  // Sends the signal of every value that differs from the earlier record.
  void announceChanges(const Settings& before);

  Settings m_record;
  bool m_loaded = false;
};

}  // namespace zd
