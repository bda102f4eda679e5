#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zd {

// An album extra of the store, such as a booklet.
struct Goodie {
  std::optional<qint64> id;
  std::optional<qint64> fileFormatId;
  std::optional<QString> name;
  std::optional<QString> description;
  std::optional<QString> url;
  std::optional<QString> originalUrl;

  static Goodie fromJson(const Json& json);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Goodie&, const Goodie&) = default;
};

}  // namespace zd
