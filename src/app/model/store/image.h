#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"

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
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Image& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace zd
