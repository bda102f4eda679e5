/*
 * Converts a store track between JSON and the struct, from a document tree or from a pull reader.
 * Both readers pass the nested album, composer, performer and genre on to the matching function of
 * those types. The genre is the only nested record that may be absent, and all three conversions
 * treat it apart.
 */
#include "model/store/track.h"

namespace zd {

Track Track::fromJson(const Json& json) {
  const JsonObjectReader r(json, "Track");
  Track t;
  t.id = r.optInt("id");
  t.isrc = r.optText("isrc");
  t.title = r.optText("title");
  t.version = r.optText("version");
  t.work = r.optText("work");
  t.trackDisc = r.optInt("track_disc");
  t.trackPosition = r.optInt("track_position");
  t.album = TrackAlbum::fromJson(r.object("album"));
  t.composer = Composer::fromJson(r.object("composer"));
  t.performer = Composer::fromJson(r.object("performer"));
  t.copyright = r.optText("copyright");
  // The key is looked up first because object() is meant for a key that is there. Without it the
  // optional stays empty, which differs from a Genre with empty fields.
  if (r.find("genre")) t.genre = Genre::fromJson(r.object("genre"));
  t.uits = r.optText("uits");
  return t;
}

bool Track::read(JsonPullReader& in, Track& out) {
  static constexpr JsonKeys<13> k("id", "isrc", "title", "version", "work", "track_disc", "track_position", "album",
                                  "composer", "performer", "copyright", "genre", "uits");
  // The mask names the three nested records that fromJson reads without a check. "genre" is left
  // out of it because a track may lack one.
  return in.object(k, k.mask({"album", "composer", "performer"}), [&](int key) {
    switch (key) {
      case k["id"]:
        return in.integer(out.id);
      case k["isrc"]:
        return in.text(out.isrc);
      case k["title"]:
        return in.text(out.title);
      case k["version"]:
        return in.text(out.version);
      case k["work"]:
        return in.text(out.work);
      case k["track_disc"]:
        return in.integer(out.trackDisc);
      case k["track_position"]:
        return in.integer(out.trackPosition);
      case k["album"]:
        return TrackAlbum::read(in, out.album);
      case k["composer"]:
        return Composer::read(in, out.composer);
      case k["performer"]:
        return Composer::read(in, out.performer);
      case k["copyright"]:
        return in.sharedText(out.copyright);
      case k["genre"]:
        // emplace() creates an empty Genre for the reader to fill, so the field counts as present
        // from here on, even if reading the object then fails.
        return Genre::read(in, out.genre.emplace());
      case k["uits"]:
        return in.text(out.uits);
    }
    return false;
  });
}

void Track::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("isrc", isrc);
  w.value("title", title);
  w.value("version", version);
  w.value("work", work);
  w.value("track_disc", trackDisc);
  w.value("track_position", trackPosition);
  w.object("album", album);
  w.object("composer", composer);
  w.object("performer", performer);
  w.value("copyright", copyright);
  // With the key left out, the lookup in fromJson finds nothing and the genre comes back empty.
  if (genre) w.object("genre", *genre);
  w.value("uits", uits);
  w.finish();
}

Json Track::toJson() const { return jsonOfRecord(*this); }

}  // namespace zd
