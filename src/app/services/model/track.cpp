/*
 * Converts a track to and from JSON, with album, composer, performer and genre converted by their
 * own types.
 */
#include "services/model/track.h"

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
  // Set only when the reader finds a genre, which keeps a track without one apart from a track
  // whose genre has no values; album, composer and performer are assigned either way.
  if (r.find("genre")) t.genre = Genre::fromJson(r.object("genre"));
  t.uits = r.optText("uits");
  return t;
}

Json Track::toJson() const {
  Json j = Json::object();
  j["id"] = jsonOf(id);
  j["isrc"] = jsonOf(isrc);
  j["title"] = jsonOf(title);
  j["version"] = jsonOf(version);
  j["work"] = jsonOf(work);
  j["track_disc"] = jsonOf(trackDisc);
  j["track_position"] = jsonOf(trackPosition);
  j["album"] = album.toJson();
  j["composer"] = composer.toJson();
  j["performer"] = performer.toJson();
  j["copyright"] = jsonOf(copyright);
  // Left out rather than written as null when unset, so that the result shows no genre key at all.
  if (genre) j["genre"] = genre->toJson();
  j["uits"] = jsonOf(uits);
  return j;
}

}  // namespace zd
