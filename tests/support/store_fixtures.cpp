/*
 * Builds the JSON of a store answer from fixed sample values and the ids, addresses and formats a
 * caller passes. tokenJson() assembles a whole purchase from the smaller builders: the album id
 * ties together a purchase, its album and its tracks, and the track id ties a track to its audio
 * entry. The same arguments give the same JSON, so tests can predict ids and addresses, or edit
 * single keys before parsing.
 */
#include "store_fixtures.h"

namespace zd::test::fixtures {

namespace {
std::string s(const QString& t) { return t.toStdString(); }
}  // namespace

Json goodieJson(qint64 id, const QString& url) {
  Json g = Json::object();
  g["id"] = id;
  g["file_format_id"] = 21;
  g["name"] = "Digital Booklet";
  g["description"] = "Booklet (PDF)";
  g["url"] = s(url);
  g["original_url"] = s(url + QStringLiteral("?original=1"));
  return g;
}

Json albumJson(const QString& id, const QString& title) {
  Json a = Json::object();
  a["id"] = s(id);
  // Takes the last six characters of the id, padded with zeros on the left: "alb000001" gives
  // "0825646000001", and a short id such as "7" gives "0825646000007".
  a["upc"] = "0825646" + s(id.right(6).rightJustified(6, QLatin1Char('0')));
  a["title"] = s(title);
  a["version"] = nullptr;
  a["released_at"] = 1262304000;  // 2010-01-01
  a["tracks_count"] = 12;
  a["zembra_id"] = 4400000 + id.size();
  a["image"] = {{"large", "https://static.zembra.example/covers/" + s(id) + "_600.jpg"},
                {"small", "https://static.zembra.example/covers/" + s(id) + "_230.jpg"},
                {"thumbnail", "https://static.zembra.example/covers/" + s(id) + "_50.jpg"},
                {"original", "https://static.zembra.example/covers/" + s(id) + "_org.jpg"}};
  a["artists"] = Json::array({{{"name", "Orchestre de Chambre"}}, {{"name", "Claire Dumont"}}});
  a["genre"] = {{"id", 112}, {"name", "Classique"}, {"slug", "classique"}, {"path", {64, 112}}};
  a["goodies"] = Json::array({goodieJson(
      900 + id.size(), QStringLiteral("https://static.zembra.example/goodies/") + id + QStringLiteral(".pdf"))});
  return a;
}

Json trackJson(qint64 id, const QString& albumId, const QString& title, std::optional<qint64> disc,
               std::optional<qint64> position) {
  Json t = Json::object();
  t["id"] = id;
  // Adding 1000000 keeps the number at seven digits while the id is below 9000000: track 1001
  // gives "FRZ011001001".
  t["isrc"] = "FRZ01" + std::to_string(1000000 + id);
  t["title"] = s(title);
  t["version"] = nullptr;
  t["work"] = nullptr;
  // Without a disc the key stays, with a null value, which is not the same as disc 0; the position
  // works alike.
  t["track_disc"] = disc ? Json(*disc) : Json();
  t["track_position"] = position ? Json(*position) : Json();
  t["album"] = {{"id", s(albumId)}, {"zembra_id", 4400000}};
  t["composer"] = {{"name", "Camille Leroy"}};
  t["performer"] = {{"name", "Claire Dumont"}};
  t["copyright"] = "(P) 2010 Zembra Records";
  t["genre"] = {{"id", 112}, {"name", "Classique"}, {"slug", "classique"}, {"path", {64, 112}}};
  t["uits"] = nullptr;
  return t;
}

Json audioJson(qint64 trackId, const QString& url, const QString& trackToken, const QString& mimeType) {
  Json a = Json::object();
  a["track_id"] = trackId;
  a["purchase_offer"] = "hires-24-96";
  a["mime_type"] = s(mimeType);
  a["url"] = s(url);
  a["track_token"] = s(trackToken);
  return a;
}

Json purchaseJson(const Json& id, std::optional<qint64> bitDepth, std::optional<qint64> samplingRate) {
  Json p = Json::object();
  p["id"] = id;
  p["channel_count"] = 2;
  p["type"] = "album";
  // Stays the same whatever bit depth and sampling rate are passed, and equals the offer in
  // audioJson().
  p["offer"] = "hires-24-96";
  p["sampling_rate"] = samplingRate ? Json(*samplingRate) : Json();
  p["bit_depth"] = bitDepth ? Json(*bitDepth) : Json();
  return p;
}

Json tokenJson(const QString& purchaseToken, int albums, int tracksPerAlbum, const QString& fileBase,
               qint64 firstAlbumNumber) {
  Json albumList = Json::array();
  Json trackList = Json::array();
  Json audios = Json::array();
  Json purchases = Json::array();
  for (int a = 0; a < albums; ++a) {
    const qint64 number = firstAlbumNumber + a;
    const QString albumId = QStringLiteral("alb%1").arg(number, 6, 10, QLatin1Char('0'));
    albumList.push_back(albumJson(albumId, QStringLiteral("Album %1").arg(number)));
    purchases.push_back(purchaseJson(s(albumId)));
    for (int t = 0; t < tracksPerAlbum; ++t) {
      // Each album has a block of 1000 ids, so album 2 starts at 2001. With more than 1000 tracks
      // per album the blocks overlap: track 1001 of album 1 would also be 2001. Tokens used
      // together need separate album numbers, set through firstAlbumNumber, to keep their ids
      // apart.
      const qint64 trackId = number * 1000 + t + 1;
      trackList.push_back(trackJson(trackId, albumId, QStringLiteral("Track %1").arg(t + 1), 1, t + 1));
      audios.push_back(audioJson(trackId, fileBase + QStringLiteral("/files/%1.flac").arg(trackId),
                                 QStringLiteral("tt-%1").arg(trackId)));
    }
  }
  Json token = Json::object();
  token["purchase_token"] = s(purchaseToken);
  token["status"] = "paid";
  // The lists are complete here and not read again, so they can be moved. With no albums they are
  // empty arrays, not null.
  token["purchase"] = std::move(purchases);
  token["metadata"] = {{"albums", std::move(albumList)}, {"tracks", std::move(trackList)}};
  token["audios"] = std::move(audios);
  return token;
}

}  // namespace zd::test::fixtures
