/*
 * Turns a language entry into a map keyed by the names of its fields.
 */
#include "core/setting_item.h"

namespace zd {

QVariantMap SettingItem::toMap() const {
  return {{QStringLiteral("languageCode"), languageCode},
          {QStringLiteral("displayName"), displayName},
          {QStringLiteral("countryCode"), countryCode}};
}

}  // namespace zd
