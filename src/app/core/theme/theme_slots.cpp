/*
 * Looks slot names up in tables expanded from the same lists as the enums, so a slot's number is
 * its index.
 */
#include "core/theme/theme_slots.h"

namespace zd {

namespace {
#define ZD_NAME_ENTRY(name) #name,
const char* const kColorNames[] = {ZD_APP_COLORS(ZD_NAME_ENTRY)};
const char* const kStyleNames[] = {ZD_APP_TEXT_STYLES(ZD_NAME_ENTRY)};
#undef ZD_NAME_ENTRY
}  // namespace

// The index is not checked, so slot must be a listed enumerator.
QString appColorText(AppColor slot) {
  return QStringLiteral("AppColor.") + QLatin1String(kColorNames[static_cast<int>(slot)]);
}

QString appTextStyleText(AppTextStyle slot) {
  return QStringLiteral("AppTextStyle.") + QLatin1String(kStyleNames[static_cast<int>(slot)]);
}

}  // namespace zd
