#pragma once

#include <QString>

#include <optional>

namespace zd {

// The values written into a finished file; absent values count as empty.
struct TagValues {
  std::optional<QString> albumTitle;
  std::optional<QString> albumArtist;
  std::optional<QString> artist;
  std::optional<QString> composer;
  std::optional<QString> copyright;
  std::optional<QString> releaseDate;
  std::optional<QString> discNumber;
  std::optional<QString> discTotal;
  std::optional<QString> genre;
  std::optional<QString> isrc;
  std::optional<QString> title;
  std::optional<QString> trackId;
  std::optional<QString> trackNumber;
  std::optional<QString> trackTotal;
  std::optional<QString> work;
};

}  // namespace zd
