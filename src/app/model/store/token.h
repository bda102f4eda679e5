#pragma once

#include "core/json.h"
#include "model/store/audio.h"
#include "model/store/metadata.h"
#include "model/store/purchase.h"

#include <QList>
#include <QString>

#include <optional>

namespace zd {

// What one purchase token covers: one element of the store's purchase information.
struct Token {
  std::optional<QString> purchaseToken;
  std::optional<QString> status;
  QList<Purchase> purchase;
  Metadata metadata;
  QList<Audio> audios;

  static Token fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Token&, const Token&) = default;
};

}  // namespace zd
