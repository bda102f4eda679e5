/*
 * Takes the token out of a link, stores it in the shared Globals and, when the intake service is
 * registered, starts the update of the order's products without waiting for it to end.
 */
#include "services/links/zmb_listener.h"

#include "core/async.h"
#include "core/globals.h"
#include "core/link_token.h"
#include "core/logger.h"
#include "core/registry.h"
#include "services/download/purchase_intake_service.h"

namespace zd {

ZmbListener& zmbUrlListener() {
  static ZmbListener listener;
  return listener;
}

void ZmbListener::onUrlReceived(const QString& url) {
  const QString token = getTokenFromUrl(url);
  // The application's registry is made before links are listened for.
  Registry* registry = Registry::app();
  if (!registry) {
    getLogger(QStringLiteral("Main"))
        .severe(QStringLiteral("Link received before the application exists; it is dropped"));
    return;
  }
  // Stored before the check for the intake service: the start-up check reads the token from
  // Globals, so a link that comes too early is still resolved there.
  registry->find<Globals>().token = token;
  if (!registry->isRegistered<PurchaseIntakeService>()) {
    // Too early: the token stays pending and the start-up check resolves it.
    getLogger(QStringLiteral("Main"))
        .warning(QStringLiteral("Link received before the services are ready; it will be resolved at start-up"));
    return;
  }
  // Covers the lookup, which may create the service, and the start of the task.
  try {
    fireAndForget(registry->find<PurchaseIntakeService>().updateOrderProducts(token),
                  QStringLiteral("updateOrderProducts"));
  } catch (const std::exception& e) {
    getLogger(QStringLiteral("Main")).severe(QStringLiteral("Link could not be handled"), LogError::from(e));
  }
}

}  // namespace zd
