/*
 * Converts a genre and its path of integers to and from JSON.
 */
#include "services/model/genre.h"

namespace zd {

Genre Genre::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Genre");
  Genre g;
  g.id = r.optInt("id");
  g.name = r.optText("name");
  g.slug = r.optText("slug");
  const Json& path = r.array("path");
  g.path.reserve(qsizetype(path.size()));
  // Elements are appended in the order of the array, so [5, 12] gives a path of 5, then 12.
  for (const auto& element : path) g.path.append(jsonInteger(element, QStringLiteral("Genre: an element of \"path\"")));
  return g;
}

Json Genre::toJson() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["name"] = jsonOf(name);
  j["slug"] = jsonOf(slug);
  Json p = Json::array();
  for (qint64 v : path) p.push_back(v);
  j["path"] = std::move(p);
  return j;
}

}  // namespace zd
