#pragma once

#include "core/json.h"
#include "core/json_pull_reader.h"
#include "model/store/composer.h"
#include "model/store/genre.h"
#include "model/store/goodie.h"
#include "model/store/image.h"

#include <QList>
#include <QString>

#include <optional>

namespace zd {

// An album as the store describes it.
struct Album {
  std::optional<QString> id;
  std::optional<QString> upc;
  std::optional<QString> title;
  std::optional<QString> version;
  std::optional<qint64> releasedAt;  // seconds since 1970-01-01 UTC
  std::optional<qint64> tracksCount;
  std::optional<qint64> zembraId;
  Image image;
  QList<Composer> artists;
  Genre genre;
  QList<Goodie> goodies;

  static Album fromJson(const Json& json);
  // The same from stored text, without a document tree (see JsonPullReader).
  static bool read(JsonPullReader& in, Album& out);
  void writeJson(std::string& out) const;
  Json toJson() const;
  friend bool operator==(const Album&, const Album&) = default;
};

}  // namespace zd
