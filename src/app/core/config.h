#pragma once

#include <QString>

namespace zd::config {

// Deployment values compiled in from the build settings. Each can be replaced
// at run time by the environment variable named in brackets.
QString storeApi();         // ZEMBRA_STORE_API, ends in "/v4"
QString updateUrl();        // ZEMBRA_UPDATE_URL
QString storeWebUrl();      // ZEMBRA_STORE_WEB_URL
QString analyticsToken();   // ZEMBRA_ANALYTICS_TOKEN, empty: analytics off
QString analyticsUrl();     // ZEMBRA_ANALYTICS_URL
QString errorDsn();         // ZEMBRA_ERROR_DSN, empty: error reporting off
QString updatePublicKey();  // ZEMBRA_UPDATE_PUBLIC_KEY
QString appId();            // reverse-DNS application id (desktop entry, icon)
QString appVersion();       // version of this build
QString buildNumber();

}  // namespace zd::config
