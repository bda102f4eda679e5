#pragma once

#include "core/json_literal_decoder.h"
#include "model/album_model.h"

#include <string>
#include <string_view>

namespace zd {

// Reads the download list from the stored text of a History record as it
// arrives in pieces, album by album: neither the record's text nor the list's
// is ever held whole (the list nests each album's text as a literal inside
// the record's literal). Takes the form History::toJson writes; at any other
// form it stops, and the caller reads the whole text with History::fromJson,
// which accepts every form and reports faults.
class HistoryReader {
 public:
  // False once the text is not in the written form. Throws DecodeError, as
  // History::toAlbums does, when an album in it cannot be read.
  bool feed(std::string_view piece);
  // The whole record has been read.
  bool finished() const { return m_stage == Stage::done; }
  AlbumList takeAlbums() { return std::move(m_albums); }

 private:
  enum class Stage { prefix, list, afterList, done, failed };
  // Within the list: before its bracket, before its first album or its end,
  // after an album, after a comma, inside an album's text, after its end.
  enum class InList { start, first, next, element, album, end };

  bool fail();
  // Takes the decoded text of the list (the record's literal) piece by piece.
  bool feedList(std::string_view text);
  void startAlbum();

  Stage m_stage = Stage::prefix;
  InList m_inList = InList::start;
  std::string m_prefix;
  JsonLiteralDecoder m_list;
  std::string m_listText;  // the decoded part of the list's text of the current piece
  JsonLiteralDecoder m_album;
  std::string m_albumText;
  AlbumList m_albums;
};

}  // namespace zd
