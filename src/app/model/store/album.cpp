/*
 * Converts an album between JSON and its fields: fromJson takes a parsed tree, read takes values
 * straight from a pull reader, and writeJson appends text to a string. The same eleven keys are
 * spelled out in all three, so a new field must be added to each to survive a round trip. Nested
 * images, artists, genres and goodies are handled by their own types.
 */
#include "model/store/album.h"

namespace zd {

Album Album::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Album");
  Album a;
  a.id = r.optText("id");
  a.upc = r.optText("upc");
  a.title = r.optText("title");
  a.version = r.optText("version");
  a.releasedAt = r.optInt("released_at");
  a.tracksCount = r.optInt("tracks_count");
  a.zembraId = r.optInt("zembra_id");
  a.image = Image::fromJson(r.object("image"));
  a.artists = readJsonList<Composer>(r.array("artists"));
  a.genre = Genre::fromJson(r.object("genre"));
  a.goodies = readJsonList<Goodie>(r.array("goodies"));
  return a;
}

bool Album::read(JsonPullReader& in, Album& out) {
  // The table is constexpr because its lookups serve as case labels, which must be constants. The
  // 11 is the number of names.
  static constexpr JsonKeys<11> k("id", "upc", "title", "version", "released_at", "tracks_count", "zembra_id", "image",
                                  "artists", "genre", "goodies");
  // The mask names the four keys whose values are objects or lists. Fields are filled as their
  // keys come, so a failure midway can leave out partly changed.
  return in.object(k, k.mask({"image", "artists", "genre", "goodies"}), [&](int key) {
    switch (key) {
      case k["id"]:
        return in.text(out.id);
      case k["upc"]:
        return in.text(out.upc);
      case k["title"]:
        return in.text(out.title);
      case k["version"]:
        return in.text(out.version);
      case k["released_at"]:
        return in.integer(out.releasedAt);
      case k["tracks_count"]:
        return in.integer(out.tracksCount);
      case k["zembra_id"]:
        return in.integer(out.zembraId);
      case k["image"]:
        return Image::read(in, out.image);
      case k["artists"]:
        return in.list(out.artists, [&](Composer& c) { return Composer::read(in, c); });
      case k["genre"]:
        return Genre::read(in, out.genre);
      case k["goodies"]:
        return in.list(out.goodies, [&](Goodie& g) { return Goodie::read(in, g); });
    }
    // Reached only for a key without a case, since each case returns the result of its own read.
    return false;
  });
}

void Album::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("upc", upc);
  w.value("title", title);
  w.value("version", version);
  w.value("released_at", releasedAt);
  w.value("tracks_count", tracksCount);
  w.value("zembra_id", zembraId);
  w.object("image", image);
  w.list("artists", artists);
  w.object("genre", genre);
  w.list("goodies", goodies);
  w.finish();
}

// Built from the record itself, so the keys are not listed a fourth time.
Json Album::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
