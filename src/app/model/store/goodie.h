#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"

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
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Goodie& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Goodie&, const Goodie&) = default;
};

}  // namespace zd
