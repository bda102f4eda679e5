/*
 * Keeps the current settings record and signals what changed in it: load takes over stored values
 * without emitting edited, while update emits it.
 */
#include "model/local/app_settings.h"

#include "core/thread_affinity.h"

namespace zd {

AppSettings::AppSettings(QObject* parent) : QObject(parent) {}

void AppSettings::load(const Settings& record) {
  ZD_REQUIRE_OWN_THREAD();
  const Settings before = m_record;
  m_record = record;
  if (!m_loaded) {
    m_loaded = true;
    Q_EMIT loadedChanged();
  }
  announceChanges(before);
}

void AppSettings::update(const std::function<void(Settings&)>& edit) {
  ZD_REQUIRE_OWN_THREAD();
  Settings changed = m_record;
  edit(changed);
  // Stops a setter called from a change handler with the same value from signalling endlessly.
  if (changed == m_record) return;
  const Settings before = m_record;
  m_record = changed;
  Q_EMIT edited();
  announceChanges(before);
}

void AppSettings::announceChanges(const Settings& before) {
// Expands to one comparison per setting, on raw values rather than effective ones.
#define ZD_SETTING_ANNOUNCE(Type, name, property, Name, key, firstLaunch, whenAbsent) \
  if (before.name != m_record.name) Q_EMIT property##Changed();
  ZD_SETTINGS(ZD_SETTING_ANNOUNCE)
#undef ZD_SETTING_ANNOUNCE
}

}  // namespace zd
