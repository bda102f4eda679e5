/*
 * Declares a plain value record whose five fields are all optional, so that an absent value stays
 * distinct from an empty text or a zero.
 */
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// One downloadable audio file of a track.
struct Audio {
  std::optional<qint64> trackId;
  std::optional<QString> purchaseOffer;
  std::optional<QString> mimeType;
  std::optional<QString> url;
  std::optional<QString> trackToken;

  static Audio fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Audio&, const Audio&) = default;
};

}  // namespace zd
