#include "model/local/history.h"

namespace zd {

History History::fromAlbums(const AlbumList& list) {
  Json texts = Json::array();
  for (const auto& album : list) texts.push_back(album->toJsonUtf8());
  History h;
  h.albums = dumpJson(texts);
  return h;
}

AlbumList History::toAlbums() const {
  AlbumList list;
  if (!albums) return list;
  const Json texts = parseJson(std::string_view(*albums));
  if (!texts.is_array()) throw DecodeError(QStringLiteral("The stored album list is not an array"));
  list.reserve(qsizetype(texts.size()));
  for (const Json& text : texts) {
    if (!text.is_string()) throw DecodeError(QStringLiteral("An entry of the stored album list is not a text"));
    list.append(AlbumModel::fromJson(std::string_view(text.get_ref<const std::string&>())));
  }
  return list;
}

Json History::toMap() const {
  Json j = Json::object();
  j["albums"] = albums ? Json(*albums) : Json();
  return j;
}

std::string History::toJson() const { return dumpJson(toMap()); }

History History::fromMap(const Json& map) {
  const JsonObjectReader r(map, "History");
  History h;
  if (const Json* v = r.find("albums"); v && !v->is_null()) {
    if (!v->is_string()) r.fail("albums", "a text");
    h.albums = v->get<std::string>();
  }
  return h;
}

}  // namespace zd
