#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace zd {

// One selectable interface language of the language list.
struct SettingItem {
  Q_GADGET
  Q_PROPERTY(QString languageCode MEMBER languageCode)
  Q_PROPERTY(QString displayName MEMBER displayName)
  Q_PROPERTY(QString countryCode MEMBER countryCode)

 public:
  QString languageCode;  // "fr"
  QString displayName;   // "Français (CA)", the same in every interface language
  QString countryCode;   // "CA"

  // The form the screens read: one entry per field, named as the field.
  QVariantMap toMap() const;

  friend bool operator==(const SettingItem&, const SettingItem&) = default;
};

}  // namespace zd

Q_DECLARE_METATYPE(zd::SettingItem)
