/*
 * Looks up a deployment value in the process environment on every call, falls back to the
 * compiled-in default, and takes the application's id, version and build number from the build
 * alone.
 */
#include "core/config.h"

#include "config_values.h"

#include <QtGlobal>

namespace zd::config {
namespace {

QString fromEnv(const char* name, const char* fallback) {
  // A variable set to an empty value still counts as set, so it replaces the default.
  if (qEnvironmentVariableIsSet(name)) return qEnvironmentVariable(name);
  return QString::fromUtf8(fallback);
}

}  // namespace

QString storeApi() { return fromEnv("ZEMBRA_STORE_API", ZD_DEFAULT_STORE_API); }
QString updateUrl() { return fromEnv("ZEMBRA_UPDATE_URL", ZD_DEFAULT_UPDATE_URL); }
QString storeWebUrl() { return fromEnv("ZEMBRA_STORE_WEB_URL", ZD_DEFAULT_STORE_WEB_URL); }
QString analyticsToken() { return fromEnv("ZEMBRA_ANALYTICS_TOKEN", ZD_DEFAULT_ANALYTICS_TOKEN); }
QString analyticsUrl() { return fromEnv("ZEMBRA_ANALYTICS_URL", ZD_DEFAULT_ANALYTICS_URL); }
QString errorDsn() { return fromEnv("ZEMBRA_ERROR_DSN", ZD_DEFAULT_ERROR_DSN); }
QString updatePublicKey() { return fromEnv("ZEMBRA_UPDATE_PUBLIC_KEY", ZD_DEFAULT_UPDATE_PUBLIC_KEY); }
// No environment lookup from here on; QStringLiteral needs these macros to be string literals.
QString appId() { return QStringLiteral(ZD_APP_ID); }
QString appVersion() { return QStringLiteral(ZD_APP_VERSION); }
QString buildNumber() { return QStringLiteral(ZD_BUILD_NUMBER); }

}  // namespace zd::config
