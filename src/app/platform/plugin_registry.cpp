/*
 * Keeps a table of platform plugins and gives the texts that name their kinds. Registering stores
 * shared ownership under the kind the plugin itself reports, and lookups hand out bare pointers to
 * what the table holds. The map and the order list change together, so a registered kind stands
 * once in both.
 */
#include "platform/plugin_registry.h"

namespace zd::platform {

QString pluginKindName(PluginKind kind) {
  switch (kind) {
    case PluginKind::windowSizeLimits:
      return QStringLiteral("window size limits");
    case PluginKind::ffmpegRunner:
      return QStringLiteral("ffmpeg runner");
    case PluginKind::fileChooser:
      return QStringLiteral("file chooser");
    case PluginKind::packageInfo:
      return QStringLiteral("package information");
    case PluginKind::folderPaths:
      return QStringLiteral("folder paths");
    case PluginKind::linkHandler:
      return QStringLiteral("link handler");
    case PluginKind::screenInfo:
      return QStringLiteral("screen information");
    case PluginKind::errorReportingNative:
      return QStringLiteral("error reporting");
    case PluginKind::preferences:
      return QStringLiteral("preferences");
    case PluginKind::systemColors:
      return QStringLiteral("system colours");
    case PluginKind::urlOpener:
      return QStringLiteral("URL opener");
    case PluginKind::windowManager:
      return QStringLiteral("window manager");
    case PluginKind::launchAtLogin:
      return QStringLiteral("launch at login");
    case PluginKind::statusIcon:
      return QStringLiteral("status icon");
    case PluginKind::notifications:
      return QStringLiteral("notifications");
    case PluginKind::taskbarProgress:
      return QStringLiteral("taskbar progress");
    case PluginKind::sleepInhibitor:
      return QStringLiteral("sleep inhibitor");
  }
  // Reached only for a value outside the enumerators: 42 cast to PluginKind gives "plugin 42".
  return QStringLiteral("plugin %1").arg(static_cast<int>(kind));
}

PluginRegistry& PluginRegistry::instance() {
  static PluginRegistry registry;
  return registry;
}

void PluginRegistry::registerPlugin(std::shared_ptr<Plugin> plugin) {
  if (!plugin) return;
  const PluginKind kind = plugin->kind();
  // Dropping the old entry first moves a re-registered kind to the end: with order 1, 2, 3,
  // registering 1 again gives 2, 3, 1.
  m_order.removeAll(kind);
  m_order.append(kind);
  m_plugins[kind] = std::move(plugin);
}

void PluginRegistry::unregisterPlugin(PluginKind kind) {
  m_plugins.erase(kind);
  m_order.removeAll(kind);
}

void PluginRegistry::clear() {
  m_plugins.clear();
  m_order.clear();
}

// The map keeps its share of the ownership, so a caller's pointer may dangle once the kind is
// replaced, unregistered or cleared.
Plugin* PluginRegistry::plugin(PluginKind kind) const {
  auto it = m_plugins.find(kind);
  return it == m_plugins.end() ? nullptr : it->second.get();
}

void PluginRegistry::throwMissing(PluginKind kind) {
  throw PluginMissing("No platform plugin registered for " + pluginKindName(kind).toStdString());
}

}  // namespace zd::platform
