#pragma once

#include "core/json.h"
#include "model/album_model.h"

#include <optional>
#include <string>

namespace zd {

// The stored form of the download list. `albums` is the JSON text of an array
// of texts, each the JSON text of one album's map; the whole record is stored
// as the JSON text of {"albums": ...}. Kept as UTF-8 because the text is large.
class History {
 public:
  std::optional<std::string> albums;

  static History fromAlbums(const AlbumList& list);
  // Throws DecodeError when the text or an album in it cannot be read.
  AlbumList toAlbums() const;

  Json toMap() const;
  // The same text as dumping toMap(), written directly: the list is large.
  std::string toJson() const;
  // Throws DecodeError when the value is not an object or "albums" is not a text.
  static History fromMap(const Json& map);
  static History fromJson(std::string_view text);
};

}  // namespace zd
