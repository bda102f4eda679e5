#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// Addresses of an album cover in its sizes.
struct Image {
  std::optional<QString> large;
  std::optional<QString> small;
  std::optional<QString> thumbnail;
  std::optional<QString> original;

  static Image fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace zd
