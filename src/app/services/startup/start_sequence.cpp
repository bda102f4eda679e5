/*
 * Runs the start-up check, then starts the update check and sets the user agent, and reports the
 * result as a StartOutcome. A failed check ends the sequence early, after the user has closed or
 * seen the connection error.
 */
#include "services/startup/start_sequence.h"

#include "core/globals.h"
#include "core/registry.h"
#include "core/startup_trace.h"
#include "core/ui/dialogs.h"
#include "platform/package_info.h"
#include "platform/plugin_registry.h"
#include "services/startup/startup_service.h"
#include "services/update/update_check.h"

namespace zd {

QCoro::Task<StartOutcome> runStartSequence(Registry& registry) {
  StartOutcome outcome;
  Globals& globals = registry.find<Globals>();
  Dialogs& dialogs = registry.find<Dialogs>();
  const bool ok = co_await registry.find<StartupService>().startupCheck();
  startupMark("restore-end");
  if (!ok) {
    co_await dialogs.showConnectionError();
    outcome.failed = true;
    co_return outcome;
  }
  // Beside, not in front: the home screen comes at once.
  outcome.updateCheck = UpdateCheck::startBeside(globals, dialogs);
  // Without a package information plugin the user agent keeps the value it had.
  if (auto* pkg = platform::plugin<platform::PackageInfoProvider>()) {
    globals.userAgent = userAgentFor(pkg->packageInfo().version, pkg->osName(), pkg->osVersion());
  }
  co_return outcome;
}

QString userAgentFor(const QString& version, const QString& os, const QString& osVersion) {
  // All three values are filled in by one call, so a percent sign with a digit inside one of them
  // is not taken for a placeholder; 1.2, Linux and 6.1 give "ZembraDownloader/1.2 (Linux, 6.1)".
  return QStringLiteral("ZembraDownloader/%1 (%2, %3)").arg(version, os, osVersion);
}

}  // namespace zd
