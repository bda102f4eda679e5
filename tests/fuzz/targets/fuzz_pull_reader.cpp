// The readers of the stored download list written by hand for speed (the pull
// reader of one album's text, the compact reading of the list and the reader
// of the stored record in pieces) against the full parser: on any input they
// give exactly the albums the full reading gives, or refuse so that the full
// reading runs; they never give other albums.
//
// Input: an album's text, or a whole stored record ({"albums":"..."}).

#include "fuzz_support.h"

#include "core/json.h"
#include "core/json_pull_reader.h"
#include "model/album_model.h"
#include "model/local/history.h"
#include "model/local/history_reader.h"

#include <optional>
#include <vector>

using namespace zd;
using zd::fuzz::shown;

namespace {

using Written = std::vector<std::string>;

Written written(const AlbumList& albums) {
  Written out;
  for (const auto& album : albums) out.push_back(album->toJsonUtf8());
  return out;
}

// The full reading, with the JSON library alone: the record's "albums" text,
// the list in it, each album's map. Nothing when any of it cannot be read.
std::optional<Written> fullHistory(std::string_view record) {
  try {
    const Json map = parseJson(record);
    if (!map.is_object()) return std::nullopt;
    const auto it = map.find("albums");
    if (it == map.end() || it->is_null()) return Written{};
    if (!it->is_string()) return std::nullopt;
    const Json list = parseJson(std::string_view(it->get_ref<const std::string&>()));
    if (!list.is_array()) return std::nullopt;
    Written out;
    for (const Json& element : list) {
      if (!element.is_string()) return std::nullopt;
      out.push_back(
          AlbumModel::fromMap(parseJson(std::string_view(element.get_ref<const std::string&>())))->toJsonUtf8());
    }
    return out;
  } catch (const DecodeError&) {
    return std::nullopt;
  }
}

// The reading at start-up: the record in pieces through HistoryReader, and
// where it stops, History::fromJson and toAlbums on the whole text.
std::optional<Written> startupHistory(std::string_view record, std::uint32_t seed, bool& piecesRead) {
  piecesRead = false;
  try {
    HistoryReader reader;
    bool ok = true;
    std::size_t at = 0;
    while (ok && at < record.size()) {
      // Pieces of varied sizes, so that escapes and albums are cut anywhere.
      seed = seed * 1103515245u + 12345u;
      const std::size_t size = 1 + (seed >> 16) % 29;
      ok = reader.feed(record.substr(at, size));
      at += size;
    }
    if (ok && reader.finished()) {
      piecesRead = true;
      return written(reader.takeAlbums());
    }
  } catch (const DecodeError&) {
    // An album in the list cannot be read: the list is damaged, whatever the full reading says.
    return std::nullopt;
  }
  try {
    return written(History::fromJson(record).toAlbums());
  } catch (const DecodeError&) {
    return std::nullopt;
  }
}

void checkHistory(std::string_view record, std::uint32_t seed) {
  const std::optional<Written> full = fullHistory(record);
  bool piecesRead = false;
  const std::optional<Written> startup = startupHistory(record, seed, piecesRead);
  FUZZ_CHECK(full.has_value() == startup.has_value(), "record %s: full reading %s, start-up reading %s (%s)",
             shown(record).c_str(), full ? "reads" : "refuses", startup ? "reads" : "refuses",
             piecesRead ? "in pieces" : "whole");
  if (full) {
    FUZZ_CHECK(*full == *startup, "record %s: the start-up reading (%s) gives other albums", shown(record).c_str(),
               piecesRead ? "in pieces" : "whole");
  }
}

void checkAlbum(std::string_view text) {
  std::optional<std::string> full;
  try {
    full = AlbumModel::fromMap(parseJson(text))->toJsonUtf8();
  } catch (const DecodeError&) {
  }
  JsonPullReader in(text);
  const AlbumModelPtr pulled = AlbumModel::read(in);
  if (pulled && in.atEnd()) {
    FUZZ_CHECK(full.has_value(), "album %s: the pull reader reads what the full reader refuses", shown(text).c_str());
    const std::string again = pulled->toJsonUtf8();
    FUZZ_CHECK(again == *full, "album %s: the pull reader gives %s, the full reader %s", shown(text).c_str(),
               shown(again).c_str(), shown(*full).c_str());
  }
  // The reading the program uses: the pull reader, or the full one.
  std::optional<std::string> used;
  try {
    used = AlbumModel::fromJson(text)->toJsonUtf8();
  } catch (const DecodeError&) {
  }
  FUZZ_CHECK(used == full, "album %s: AlbumModel::fromJson differs from the full reading", shown(text).c_str());
  if (full) {
    // What is written reads back as the same album, through the pull reader.
    JsonPullReader back(*full);
    const AlbumModelPtr reread = AlbumModel::read(back);
    FUZZ_CHECK(reread && back.atEnd() && reread->toJsonUtf8() == *full,
               "album %s: its written form %s does not read back", shown(text).c_str(), shown(*full).c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::view(data, size);
  std::uint32_t seed = 0;
  for (const char c : text.substr(0, 16)) seed = seed * 31 + static_cast<unsigned char>(c);
  if (text.substr(0, 10) == R"({"albums":)") {
    checkHistory(text, seed);
    return 0;
  }
  checkAlbum(text);
  // The album's text as the one entry of a stored list, and twice over.
  const std::string entry = dumpJson(Json(std::string(text)));
  checkHistory(dumpJson(Json{{"albums", "[" + entry + "]"}}), seed);
  checkHistory(dumpJson(Json{{"albums", "[" + entry + "," + entry + "]"}}), seed + 1);
  return 0;
}
