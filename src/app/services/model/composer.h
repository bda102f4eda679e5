#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// A named person of the store: album artist, track composer or performer.
struct Composer {
  std::optional<QString> name;

  static Composer fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Composer&, const Composer&) = default;
};

}  // namespace zd
