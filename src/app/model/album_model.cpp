/*
 * Builds an album record from the store's data and carries it to and from its persisted JSON. A
 * record starts in create without tracks, and writeJson later lays down its keys. Reading has two
 * routes: read pulls values straight from the text and gives null on input it does not take, while
 * fromMap works on a parsed document and throws. The UTF-8 fromJson tries the first and falls back
 * on the second, so the keys, required keys and defaults of writeJson, read and fromMap have to
 * stay in step.
 */
#include "model/album_model.h"

#include "model/product_quality.h"

#include <QDateTime>

#include <algorithm>

namespace zd {

namespace {

// Milliseconds since 1970 for a new album id, never the same value twice in a
// run, so that two intakes within one millisecond still give distinct ids.
qint64 nextIdMillis() {
  // Holds the last value handed out. With last at 1000 and the clock still at 1000, the result is
  // max(1000, 1001) = 1001; a clock set back likewise makes the ids count on from last.
  static qint64 last = 0;
  last = std::max(QDateTime::currentMSecsSinceEpoch(), last + 1);
  return last;
}

}  // namespace

QString AlbumModel::artistNames(const Album& album, const QString& separator) {
  QStringList names;
  for (const Composer& artist : album.artists) {
    const QString name = artist.name.value_or(QStringLiteral("null"));
    // Artists A, B, A with the separator ", " give "A, B". Two artists without a name collapse
    // into a single "null", and an album without artists gives an empty string.
    if (!names.contains(name)) names.append(name);
  }
  return names.join(separator);
}

std::shared_ptr<AlbumModel> AlbumModel::create(const Album& album, qint64 cdCount, const QString& audioFormat,
                                               const QString& storageLocation, const QList<Goodie>& goodies,
                                               const std::optional<Purchase>& purchase) {
  // Both checks come before anything is built, because the id and the title are dereferenced
  // unconditionally below.
  if (!album.id) throw DecodeError(QStringLiteral("The store album has no \"id\""));
  if (!album.title) throw DecodeError(QStringLiteral("The store album %1 has no \"title\"").arg(*album.id));
  auto m = std::make_shared<AlbumModel>();
  const qint64 now = nextIdMillis();
  // The time is appended as digits: store id "12" at 1700000000000 gives "121700000000000". The
  // same store album can thus be taken in several times under different ids, while zembraId keeps
  // the bare store id.
  m->id = *album.id + QString::number(now);
  m->zembraId = *album.id;
  m->title = *album.title;
  // Title "Blue" with version "Live" becomes "Blue (Live)"; originalTitle and version keep the
  // separate parts.
  if (album.version) m->title += QStringLiteral(" (") + *album.version + QLatin1Char(')');
  m->originalTitle = album.title;
  m->version = album.version;
  m->artist = artistNames(album, QStringLiteral(", "));
  m->cover = album.image.large;
  m->type = QStringLiteral("TRACK");
  m->size = QStringLiteral("-");
  m->trackCount = album.tracksCount;
  m->cdCount = cdCount;
  m->releaseDate = QString();
  if (album.releasedAt) {
    // The year is taken in the local time zone, so a release at midnight UTC on 1 January yields
    // the previous year west of Greenwich. Without a release moment the empty text set above
    // stays.
    const QDateTime released = QDateTime::fromSecsSinceEpoch(*album.releasedAt);
    if (released.isValid()) m->releaseDate = QString::number(released.date().year());
  }
  m->genre = album.genre.name;
  for (const Goodie& goodie : goodies) m->goodies.append(GoodieModel::fromGoodie(goodie));
  // The whole store record is kept beside the fields derived from it, and is persisted with them.
  m->albumData = album;
  m->format = audioFormat;
  m->currentState = ProductState::idle;
  // Without a purchase both values stay absent, and quality() and isHiRes() then work from absent
  // values.
  if (purchase) {
    m->samplingRate = purchase->samplingRate;
    m->bitDepth = purchase->bitDepth;
  }
  m->baseFolder = storageLocation;
  m->selectedFormat = audioFormat;
  m->isExpanded = false;
  // Compared in whole seconds: the release moment lies ahead when its second is after the current one.
  m->isPreorder = !album.releasedAt || *album.releasedAt > QDateTime::currentMSecsSinceEpoch() / 1000;
  m->originalCover = album.image.original;
  return m;
}

QString AlbumModel::quality() const { return qualityLabel(bitDepth, samplingRate, false); }

bool AlbumModel::isHiRes() const { return isHiResQuality(bitDepth, samplingRate); }

// A track without a disc number appears under no disc. The list shares the track objects with the
// album, so a change made through it shows in the album too.
QList<TrackModelPtr> AlbumModel::getCdTracks(qint64 disc) const {
  QList<TrackModelPtr> out;
  for (const auto& track : tracks)
    if (track->trackDisc && *track->trackDisc == disc) out.append(track);
  return out;
}

// Appends to out without clearing it, so the caller decides what precedes the album. A key added
// here also needs a line in fromMap, and in read an entry in the key table, its count and a case.
void AlbumModel::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("id", id);
  w.value("zembraId", zembraId);
  w.value("title", title);
  w.value("originalTitle", originalTitle);
  w.value("version", version);
  w.value("artist", artist);
  w.value("cover", cover);
  w.value("type", type);
  w.value("size", size);
  w.value("trackCount", trackCount);
  w.value("cdCount", cdCount);
  w.value("releaseDate", releaseDate);
  w.value("genre", genre);
  w.list("tracks", tracks);
  w.list("goodies", goodies);
  w.object("albumData", albumData);
  w.value("format", format);
  // The state is stored as text, which productStateFromText and readProductState have to recognise
  // when the album is read back.
  w.value("currentState", productStateText(currentState));
  w.value("outputFolder", outputFolder);
  w.value("downloadFolder", downloadFolder);
  w.value("downloadDate", downloadDate);
  w.value("samplingRate", samplingRate);
  w.value("bitDepth", bitDepth);
  w.value("baseFolder", baseFolder);
  w.value("selectedFormat", selectedFormat);
  w.value("isExpanded", isExpanded);
  w.value("isPreorder", isPreorder);
  w.value("originalCover", originalCover);
  w.finish();
}

Json AlbumModel::toMap() const { return jsonOfRecord(*this); }

QString AlbumModel::toJson() const {
  std::string text;
  writeJson(text);
  return toQString(text);
}

std::string AlbumModel::toJsonUtf8() const {
  std::string text;
  writeJson(text);
  return text;
}

std::shared_ptr<AlbumModel> AlbumModel::fromMap(const Json& map) {
  const JsonObjectReader r(map, "AlbumModel");
  auto m = std::make_shared<AlbumModel>();
  m->id = r.text("id");
  // Falls back on the id, which therefore has to be read first.
  m->zembraId = r.optText("zembraId").value_or(m->id);
  m->title = r.text("title");
  m->originalTitle = r.optText("originalTitle");
  m->version = r.optText("version");
  m->artist = r.optText("artist");
  m->cover = r.optText("cover");
  m->type = r.optText("type");
  m->size = r.optText("size");
  m->trackCount = r.optInt("trackCount");
  m->cdCount = r.integer("cdCount");
  m->releaseDate = r.optText("releaseDate");
  m->genre = r.optText("genre");
  // The track list is required, even if empty, whereas the goodies below may be missing and then
  // leave an empty list.
  const Json& trackMaps = r.array("tracks");
  m->tracks.reserve(qsizetype(trackMaps.size()));
  for (const auto& t : trackMaps) m->tracks.append(TrackModel::fromMap(t));
  if (const Json* goodieMaps = r.optArray("goodies")) {
    m->goodies.reserve(qsizetype(goodieMaps->size()));
    for (const auto& g : *goodieMaps) m->goodies.append(GoodieModel::fromMap(g));
  }
  m->albumData = Album::fromJson(r.object("albumData"));
  m->format = r.optText("format");
  m->currentState = productStateFromText(r.text("currentState"));
  m->outputFolder = r.optText("outputFolder");
  m->downloadFolder = r.optText("downloadFolder");
  m->downloadDate = r.optInt("downloadDate");
  m->samplingRate = r.optInt("samplingRate");
  m->bitDepth = r.optInt("bitDepth");
  m->baseFolder = r.optText("baseFolder");
  m->selectedFormat = r.optText("selectedFormat");
  m->isExpanded = r.optBool("isExpanded").value_or(false);
  m->isPreorder = r.optBool("isPreorder").value_or(false);
  m->originalCover = r.optText("originalCover");
  return m;
}

// This overload goes straight to the full parser; the quick route takes UTF-8 text.
std::shared_ptr<AlbumModel> AlbumModel::fromJson(const QString& text) { return fromMap(parseJson(text)); }

std::shared_ptr<AlbumModel> AlbumModel::fromJson(std::string_view text) {
  JsonPullReader in(text);
  // The atEnd check refuses text that goes on after the album. The fallback parses the text again
  // from its start, and a DecodeError for malformed content comes from there, since read reports
  // failure by null alone.
  if (auto m = read(in); m && in.atEnd()) return m;
  return fromMap(parseJson(text));
}

std::shared_ptr<AlbumModel> AlbumModel::read(JsonPullReader& in) {
  // The table is constexpr so that k["id"] and the others can serve as case labels. Its size has
  // to equal the number of names, now 28.
  static constexpr JsonKeys<28> k("id", "zembraId", "title", "originalTitle", "version", "artist", "cover", "type",
                                  "size", "trackCount", "cdCount", "releaseDate", "genre", "tracks", "goodies",
                                  "albumData", "format", "currentState", "outputFolder", "downloadFolder",
                                  "downloadDate", "samplingRate", "bitDepth", "baseFolder", "selectedFormat",
                                  "isExpanded", "isPreorder", "originalCover");
  auto m = std::make_shared<AlbumModel>();
  // These three keys may be missing although their fields are not optional, so they are gathered
  // here and given their defaults once the object has been read.
  std::optional<QString> zembraId;
  std::optional<bool> isExpanded, isPreorder;
  // The mask names the required keys, the same six that fromMap reads without an optional getter.
  const bool ok = in.object(k, k.mask({"id", "title", "cdCount", "tracks", "albumData", "currentState"}), [&](int key) {
    switch (key) {
      case k["id"]:
        return in.text(m->id);
      case k["zembraId"]:
        return in.text(zembraId);
      case k["title"]:
        return in.text(m->title);
      case k["originalTitle"]:
        return in.text(m->originalTitle);
      case k["version"]:
        return in.text(m->version);
      case k["artist"]:
        return in.text(m->artist);
      case k["cover"]:
        return in.text(m->cover);
      case k["type"]:
        return in.text(m->type);
      case k["size"]:
        return in.text(m->size);
      case k["trackCount"]:
        return in.integer(m->trackCount);
      case k["cdCount"]:
        return in.integer(m->cdCount);
      case k["releaseDate"]:
        return in.text(m->releaseDate);
      case k["genre"]:
        return in.text(m->genre);
      case k["tracks"]:
        // The assignment stores the track and tests it at once; a track that cannot be read makes
        // the callback false.
        return in.list(m->tracks, [&](TrackModelPtr& t) { return (t = TrackModel::read(in)) != nullptr; });
      case k["goodies"]:
        // A null list reads as no goodies, as in fromMap.
        return in.null() ||
               in.list(m->goodies, [&](GoodieModelPtr& g) { return (g = GoodieModel::read(in)) != nullptr; });
      case k["albumData"]:
        return Album::read(in, m->albumData);
      case k["format"]:
        return in.text(m->format);
      case k["currentState"]:
        return readProductState(in, m->currentState);
      case k["outputFolder"]:
        return in.text(m->outputFolder);
      case k["downloadFolder"]:
        return in.text(m->downloadFolder);
      case k["downloadDate"]:
        return in.integer(m->downloadDate);
      case k["samplingRate"]:
        return in.integer(m->samplingRate);
      case k["bitDepth"]:
        return in.integer(m->bitDepth);
      case k["baseFolder"]:
        return in.text(m->baseFolder);
      case k["selectedFormat"]:
        return in.text(m->selectedFormat);
      case k["isExpanded"]:
        return in.boolean(isExpanded);
      case k["isPreorder"]:
        return in.boolean(isPreorder);
      case k["originalCover"]:
        return in.text(m->originalCover);
    }
    // Reached by a key number without a case, which counts as a failed reading.
    return false;
  });
  if (!ok) return nullptr;
  // Resolved only now because the keys may come in any order: inside the callback the id might not
  // have been read yet.
  m->zembraId = zembraId.value_or(m->id);
  m->isExpanded = isExpanded.value_or(false);
  m->isPreorder = isPreorder.value_or(false);
  return m;
}

}  // namespace zd
