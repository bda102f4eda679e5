#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"

#include <QString>

#include <optional>

namespace zd {

// A named person of the store: album artist, track composer or performer.
struct Composer {
  std::optional<QString> name;

  static Composer fromJson(const Json& json);
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Composer& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Composer&, const Composer&) = default;
};

}  // namespace zd
