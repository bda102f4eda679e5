/*
 * Creates registered objects on first lookup and deletes them in reverse order. A factory may look
 * up other types, so findRaw can nest; a serial is given only once the factory has returned, which
 * ranks a dependency before the object that needed it. The destructor and creationOrder both sort
 * by that serial.
 */
#include "core/registry.h"

#include <QStringList>

#include <algorithm>
#include <cstdlib>

#include <cxxabi.h>

namespace zd {

namespace detail {
QString demangledTypeName(const std::type_info& type) {
  int status = 0;
  char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  // Falls back to the raw name when demangling fails. The namespace is cut off below, so
  // "zd::Registry" gives "Registry".
  QString name = QString::fromUtf8(status == 0 && d ? d : type.name());
  std::free(d);
  const auto sep = name.lastIndexOf(QStringLiteral("::"));
  return sep >= 0 ? name.mid(sep + 2) : name;
}
}  // namespace detail

namespace {
Registry*& appSlot() {
  static Registry* registry = nullptr;
  return registry;
}
}  // namespace

Registry* Registry::app() { return appSlot(); }
void Registry::setApp(Registry* registry) { appSlot() = registry; }

Registry::~Registry() {
  if (appSlot() == this) appSlot() = nullptr;
  // Newest first, so that a service outlives the ones made after it.
  std::vector<Entry*> created;
  for (auto& [type, e] : m_entries)
    if (e.instance.object) created.push_back(&e);
  std::sort(created.begin(), created.end(), [](Entry* a, Entry* b) { return a->serial > b->serial; });
  for (Entry* e : created) destroy(*e);
}

void* Registry::findRaw(std::type_index type, const QString& name) {
  auto it = m_entries.find(type);
  if (it == m_entries.end()) {
    throw RegistryError("\"" + name.toStdString() + "\" not found. You need to register it first.");
  }
  Entry& e = it->second;
  if (e.instance.object) return e.instance.object;
  // The flag is still set here only when the factory running for this type has led back to it.
  if (e.creating) throw RegistryError("Circular dependency while creating \"" + name.toStdString() + "\"");
  e.creating = true;
  Instance made;
  try {
    made = e.factory(*this);
  } catch (...) {
    // The map may have rehashed during nested creations; look the entry up again.
    m_entries.at(type).creating = false;
    throw;
  }
  Entry& entry = m_entries.at(type);
  entry.creating = false;
  entry.instance = std::move(made);
  entry.serial = ++m_serial;
  // Started after the instance is stored, so that a lookup of the same type from onInit finds it
  // instead of making another.
  if (entry.instance.init) fireAndForget(entry.instance.init(), name + QStringLiteral(".onInit"));
  return entry.instance.object;
}

void Registry::destroy(Entry& entry) {
  if (!entry.instance.object) return;
  // The entry is emptied before the deleter runs, so a nested destroy of it returns at once and
  // cannot delete twice.
  Instance gone = std::move(entry.instance);
  entry.instance = Instance{};
  gone.deleter(gone.object);
}

QStringList Registry::creationOrder() const {
  std::vector<const Entry*> created;
  for (const auto& [type, e] : m_entries)
    if (e.instance.object) created.push_back(&e);
  std::sort(created.begin(), created.end(), [](const Entry* a, const Entry* b) { return a->serial < b->serial; });
  QStringList names;
  for (const Entry* e : created) names << e->name;
  return names;
}

}  // namespace zd
