#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"

#include <QList>
#include <QString>

#include <optional>

namespace zd {

struct Genre {
  std::optional<qint64> id;
  std::optional<QString> name;
  std::optional<QString> slug;
  QList<qint64> path;

  static Genre fromJson(const Json& json);
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Genre& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Genre&, const Genre&) = default;
};

}  // namespace zd
