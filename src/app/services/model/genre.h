/*
 * A genre record whose single fields may be absent, while its path is a plain list that starts out
 * empty.
 */
#pragma once

#include "core/json.h"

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
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Genre&, const Genre&) = default;
};

}  // namespace zd
