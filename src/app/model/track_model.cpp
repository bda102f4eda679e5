/*
 * Builds the working record of a track from store data and moves it to and from its persisted JSON
 * form. create derives the display values and keeps the store record beside them; writeJson then
 * stores both, so loading takes the derived values as written and does not compute them again.
 * fromMap restores from a document tree and throws on bad input, while read restores from a pull
 * reader and returns null. A persisted field has to appear in writeJson, fromMap and read alike.
 */
#include "model/track_model.h"

#include "model/product_quality.h"

namespace zd {

std::shared_ptr<TrackModel> TrackModel::create(const Track& track, const QString& albumArtists,
                                               const std::optional<QString>& downloadUrl,
                                               const std::optional<QString>& trackToken, const QString& extension,
                                               const QString& audioFormat, const std::optional<QString>& genre,
                                               const std::optional<QString>& releaseDate,
                                               const std::optional<Purchase>& purchase) {
  // Both checks come before the first use, since the id and the title are dereferenced below. The
  // id goes first because the message about the title quotes it.
  if (!track.id) throw DecodeError(QStringLiteral("The store track has no \"id\""));
  if (!track.title) throw DecodeError(QStringLiteral("The store track %1 has no \"title\"").arg(*track.id));
  auto m = std::make_shared<TrackModel>();
  m->trackId = QString::number(*track.id);
  // The shown title is the work, the title and the version in brackets: "Suite", "Prelude" and
  // "Live" give "Suite Prelude (Live)". With no work and no version it is just the title.
  QString title = track.work ? *track.work + QLatin1Char(' ') : QString();
  title += *track.title;
  if (track.version) title += QStringLiteral(" (") + *track.version + QLatin1Char(')');
  m->trackTitle = title;
  // The store's title without work or version, kept beside the composed one.
  m->trackOriginalTitle = track.title;
  // A track without a position gets number 0, the same value the readers use for an absent number.
  m->trackNumber = track.trackPosition.value_or(0);
  // The album artists stand in only when the performer has no name. trackPerformer below gets no
  // such substitute, so the two fields can differ.
  m->trackArtist = track.performer.name ? track.performer.name : std::optional<QString>(albumArtists);
  m->trackPerformer = track.performer.name;
  m->trackComposer = track.composer.name;
  m->trackGenre = genre;
  m->copyright = track.copyright;
  // A missing disc counts as disc 1 here. The readers add no such default, so a stored null stays
  // absent.
  m->trackDisc = track.trackDisc.value_or(1);
  m->trackVersion = track.version;
  m->trackWork = track.work;
  m->extension = extension;
  m->releaseDate = releaseDate;
  // The full store record is copied in, so values with no field of their own, such as the album
  // link, are persisted with the model.
  m->trackData = track;
  m->token = trackToken;
  m->size = QStringLiteral("-");
  m->selectedFormat = audioFormat;
  m->downloadUrl = downloadUrl;
  m->currentState = ProductState::idle;
  // Without a purchase the sampling rate and bit depth stay empty, and quality() and isHiRes() are
  // then asked with absent values.
  if (purchase) {
    m->samplingRate = purchase->samplingRate;
    m->bitDepth = purchase->bitDepth;
  }
  m->isrc = track.isrc;
  return m;
}

QString TrackModel::quality() const { return qualityLabel(bitDepth, samplingRate, true); }

bool TrackModel::isHiRes() const { return isHiResQuality(bitDepth, samplingRate); }

// Keys are the field names, not the store's names; the store's own keys appear only inside
// "trackData". The retry count and the byte counters are left out, so they start afresh after
// loading.
void TrackModel::writeJson(std::string& out) const {
  JsonObjectWriter w(out);
  w.value("trackId", trackId);
  w.value("trackTitle", trackTitle);
  w.value("trackOriginalTitle", trackOriginalTitle);
  w.value("trackNumber", trackNumber);
  w.value("trackArtist", trackArtist);
  w.value("trackPerformer", trackPerformer);
  w.value("trackComposer", trackComposer);
  w.value("trackGenre", trackGenre);
  w.value("copyright", copyright);
  w.value("trackDisc", trackDisc);
  w.value("trackVersion", trackVersion);
  w.value("trackWork", trackWork);
  w.value("extension", extension);
  w.value("releaseDate", releaseDate);
  w.object("trackData", trackData);
  w.value("token", token);
  w.value("size", size);
  w.value("selectedFormat", selectedFormat);
  w.value("downloadUrl", downloadUrl);
  w.value("downloadDate", downloadDate);
  w.value("downloadFolder", downloadFolder);
  w.value("downloadFilename", downloadFilename);
  // The state is stored as text, which fromMap turns back with productStateFromText.
  w.value("currentState", productStateText(currentState));
  w.value("samplingRate", samplingRate);
  w.value("bitDepth", bitDepth);
  w.value("outputFolder", outputFolder);
  w.value("isrc", isrc);
  w.finish();
}

Json TrackModel::toMap() const { return jsonOfRecord(*this); }

// The text comes straight from writeJson, without building the tree that toMap returns.
QString TrackModel::toJson() const {
  std::string text;
  writeJson(text);
  return toQString(text);
}

// Four keys are read with text() or object() and so have to be there: "trackId", "trackTitle",
// "trackData" and "currentState". The others may be absent. The model is returned only at the end,
// so a throw on the way leaves the caller with no half-filled one.
std::shared_ptr<TrackModel> TrackModel::fromMap(const Json& map) {
  const JsonObjectReader r(map, "TrackModel");
  auto m = std::make_shared<TrackModel>();
  m->trackId = r.text("trackId");
  m->trackTitle = r.text("trackTitle");
  m->trackOriginalTitle = r.optText("trackOriginalTitle");
  // The field is a plain integer and cannot be absent, so a missing number becomes 0.
  m->trackNumber = r.optInt("trackNumber").value_or(0);
  m->trackArtist = r.optText("trackArtist");
  m->trackPerformer = r.optText("trackPerformer");
  m->trackComposer = r.optText("trackComposer");
  m->trackGenre = r.optText("trackGenre");
  m->copyright = r.optText("copyright");
  m->trackDisc = r.optInt("trackDisc");
  m->trackVersion = r.optText("trackVersion");
  m->trackWork = r.optText("trackWork");
  m->extension = r.optText("extension");
  m->releaseDate = r.optText("releaseDate");
  m->trackData = Track::fromJson(r.object("trackData"));
  m->token = r.optText("token");
  m->size = r.optText("size");
  m->selectedFormat = r.optText("selectedFormat");
  m->downloadUrl = r.optText("downloadUrl");
  m->downloadDate = r.optInt("downloadDate");
  m->downloadFolder = r.optText("downloadFolder");
  m->downloadFilename = r.optText("downloadFilename");
  m->currentState = productStateFromText(r.text("currentState"));
  m->samplingRate = r.optInt("samplingRate");
  m->bitDepth = r.optInt("bitDepth");
  m->outputFolder = r.optText("outputFolder");
  m->isrc = r.optText("isrc");
  m->retryCount = 0;
  return m;
}

std::shared_ptr<TrackModel> TrackModel::read(JsonPullReader& in) {
  // The size given to JsonKeys is the number of names that follow. A new key needs the higher
  // number, its name here and a case in the switch.
  static constexpr JsonKeys<27> k("trackId", "trackTitle", "trackOriginalTitle", "trackNumber", "trackArtist",
                                  "trackPerformer", "trackComposer", "trackGenre", "copyright", "trackDisc",
                                  "trackVersion", "trackWork", "extension", "releaseDate", "trackData", "token", "size",
                                  "selectedFormat", "downloadUrl", "downloadDate", "downloadFolder", "downloadFilename",
                                  "currentState", "samplingRate", "bitDepth", "outputFolder", "isrc");
  auto m = std::make_shared<TrackModel>();
  // Held in a local optional because the model's field is a plain integer; it is copied over after
  // the object has been read.
  std::optional<qint64> trackNumber;
  // The mask lists the same four keys that fromMap reads as required.
  const bool ok = in.object(k, k.mask({"trackId", "trackTitle", "trackData", "currentState"}), [&](int key) {
    switch (key) {
      case k["trackId"]:
        return in.text(m->trackId);
      case k["trackTitle"]:
        return in.text(m->trackTitle);
      case k["trackOriginalTitle"]:
        return in.text(m->trackOriginalTitle);
      case k["trackNumber"]:
        return in.integer(trackNumber);
      case k["trackArtist"]:
        return in.sharedText(m->trackArtist);
      case k["trackPerformer"]:
        return in.sharedText(m->trackPerformer);
      case k["trackComposer"]:
        return in.sharedText(m->trackComposer);
      case k["trackGenre"]:
        return in.sharedText(m->trackGenre);
      case k["copyright"]:
        return in.sharedText(m->copyright);
      case k["trackDisc"]:
        return in.integer(m->trackDisc);
      case k["trackVersion"]:
        return in.text(m->trackVersion);
      case k["trackWork"]:
        return in.text(m->trackWork);
      case k["extension"]:
        return in.sharedText(m->extension);
      case k["releaseDate"]:
        return in.sharedText(m->releaseDate);
      case k["trackData"]:
        // The nested store record continues on the same reader, and its result decides whether the
        // whole read goes on.
        return Track::read(in, m->trackData);
      case k["token"]:
        return in.text(m->token);
      case k["size"]:
        return in.text(m->size);
      case k["selectedFormat"]:
        return in.sharedText(m->selectedFormat);
      case k["downloadUrl"]:
        return in.text(m->downloadUrl);
      case k["downloadDate"]:
        return in.integer(m->downloadDate);
      case k["downloadFolder"]:
        return in.sharedText(m->downloadFolder);
      case k["downloadFilename"]:
        return in.text(m->downloadFilename);
      case k["currentState"]:
        return readProductState(in, m->currentState);
      case k["samplingRate"]:
        return in.integer(m->samplingRate);
      case k["bitDepth"]:
        return in.integer(m->bitDepth);
      case k["outputFolder"]:
        return in.sharedText(m->outputFolder);
      case k["isrc"]:
        return in.text(m->isrc);
    }
    return false;
  });
  // The partly filled model is dropped here, so a caller gets either a complete model or null and
  // has to test for null.
  if (!ok) return nullptr;
  // Gives 0 for an absent number, which matches fromMap.
  m->trackNumber = trackNumber.value_or(0);
  return m;
}

}  // namespace zd
