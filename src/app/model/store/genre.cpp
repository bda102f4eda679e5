/*
 * Converts a genre between JSON and the struct, reading from a document tree or from a pull
 * reader. The scalar fields are optional, while path is a plain list with no absent state.
 */
#include "model/store/genre.h"

namespace zd {

Genre Genre::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Genre");
  Genre g;
  g.id = r.optInt("id");
  g.name = r.optText("name");
  g.slug = r.optText("slug");
  const Json& path = r.array("path");
  g.path.reserve(qsizetype(path.size()));
  for (const auto& element : path) g.path.append(jsonInteger(element, QStringLiteral("Genre: an element of \"path\"")));
  return g;
}

bool Genre::read(JsonPullReader& in, Genre& out) {
  static constexpr JsonKeys<4> k("id", "name", "slug", "path");
  // The mask holds "path", the one key that fromJson reads with array() instead of an optional
  // call.
  return in.object(k, k.mask({"path"}), [&](int key) {
    switch (key) {
      case k["id"]:
        return in.integer(out.id);
      case k["name"]:
        return in.sharedText(out.name);
      case k["slug"]:
        return in.sharedText(out.slug);
      case k["path"]:
        return in.list(out.path, [&](qint64& id) { return in.integer(id); });
    }
    return false;
  });
}

void Genre::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("name", name);
  w.value("slug", slug);
  std::string& list = w.key("path");
  list += '[';
  // A comma goes before each element but the first, so 5 and 12 give [5,12] and an empty path
  // gives [].
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (i) list += ',';
    list += std::to_string(path[i]);
  }
  list += ']';
  w.finish();
}

Json Genre::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
