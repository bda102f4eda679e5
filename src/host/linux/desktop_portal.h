#pragma once

#include <QString>

namespace zd::host::portal {

// Where the XDG desktop portal answers on the session bus.
inline QString service() { return QStringLiteral("org.freedesktop.portal.Desktop"); }
inline QString path() { return QStringLiteral("/org/freedesktop/portal/desktop"); }

}  // namespace zd::host::portal
