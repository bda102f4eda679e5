#pragma once

#include "tag_config.h"

#include <string>
#include <vector>

namespace zd::tagger {

enum class PictureType { jpeg, png };

struct Picture {
  PictureType type = PictureType::jpeg;
  std::vector<char> data;
};

// The values the tagger writes, read from the configuration.
struct TrackTags {
  std::string artist, title, album, year, genre, albumArtist, composer, copyright, isrc, trackId, work;
  std::string trackNumber, trackTotal, discNumber, discTotal;

  static TrackTags fromConfig(const TagConfig& config);
};

struct WriteResult {
  int code = kOk;
  std::string message;
};

// Writes the tags (and the front cover, when given) into the audio file,
// choosing the tag format by the file's extension.
WriteResult writeTags(const std::string& audioPath, const TrackTags& tags, const Picture* picture);

}  // namespace zd::tagger
