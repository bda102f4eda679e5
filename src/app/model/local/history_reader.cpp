/*
 * Decodes a stored download list through two nested state machines. feed walks the outer record
 * and hands each decoded stretch of its literal to feedList, which walks the array inside and
 * gathers one album's text at a time. All progress is kept in members, so a piece may end in the
 * middle of any stage. An album is parsed as soon as its literal closes, before the rest of the
 * record has been checked.
 */
#include "model/local/history_reader.h"

namespace zd {

namespace {
constexpr std::string_view kRecordStart = R"({"albums":")";
}  // namespace

// Returns false so that callers can leave with one statement. The stage is final: feed refuses any
// later non-empty piece.
bool HistoryReader::fail() {
  m_stage = Stage::failed;
  return false;
}

bool HistoryReader::feed(std::string_view piece) {
  while (!piece.empty()) {
    switch (m_stage) {
      case Stage::prefix: {
        const std::size_t take = std::min(piece.size(), kRecordStart.size() - m_prefix.size());
        m_prefix.append(piece.substr(0, take));
        piece.remove_prefix(take);
        // Compares only the part that has arrived, so a wrong start is refused at its first
        // differing piece.
        if (kRecordStart.substr(0, m_prefix.size()) != m_prefix) return fail();
        if (m_prefix.size() == kRecordStart.size()) m_stage = Stage::list;
        break;
      }
      case Stage::list: {
        m_listText.clear();
        if (!m_list.feed(piece, m_listText) || !feedList(m_listText)) return fail();
        // Advances by the raw characters used, not by m_listText.size(): an escape such as \" is
        // two characters raw but one decoded.
        piece.remove_prefix(m_list.consumed());
        if (m_list.finished()) {
          // The literal may close only after the array's bracket, so a list text of just "[" is
          // refused.
          if (m_inList != InList::end) return fail();
          m_stage = Stage::afterList;
        }
        break;
      }
      case Stage::afterList:
        if (piece != "}") return fail();
        m_stage = Stage::done;
        return true;
      case Stage::done:
      case Stage::failed:
        return fail();
    }
  }
  return true;
}

void HistoryReader::startAlbum() {
  m_album = JsonLiteralDecoder();
  m_albumText.clear();
  m_inList = InList::album;
}

bool HistoryReader::feedList(std::string_view text) {
  while (!text.empty()) {
    switch (m_inList) {
      case InList::start:
        if (text.front() != '[') return false;
        text.remove_prefix(1);
        m_inList = InList::first;
        break;
      case InList::first:
      case InList::next:
        // A bracket is accepted here but not after a comma: "[]" passes, while a list ending in
        // ",]" fails in the element state.
        if (text.front() == ']') {
          m_inList = InList::end;
        } else if (m_inList == InList::next && text.front() == ',') {
          m_inList = InList::element;
        } else if (m_inList == InList::first && text.front() == '"') {
          startAlbum();
        } else {
          return false;
        }
        text.remove_prefix(1);
        break;
      case InList::element:
        if (text.front() != '"') return false;
        text.remove_prefix(1);
        startAlbum();
        break;
      case InList::album:
        if (!m_album.feed(text, m_albumText)) return false;
        text.remove_prefix(m_album.consumed());
        if (m_album.finished()) {
          m_albums.append(AlbumModel::fromJson(std::string_view(m_albumText)));
          m_inList = InList::next;
        }
        break;
      case InList::end:
        return false;
    }
  }
  return true;
}

}  // namespace zd
