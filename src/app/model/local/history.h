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

// The first path the album holds (its folders, its tracks' folders and files)
// that is not inside its base folder, or the base folder itself when that is
// not an absolute path without "." or ".." in it; nothing when every path is
// inside. The program writes, moves and deletes files on these paths: a list
// edited by hand must not lead it anywhere else.
std::optional<QString> pathOutsideBaseFolder(const AlbumModel& album);

}  // namespace zd
