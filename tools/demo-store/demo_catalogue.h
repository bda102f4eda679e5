#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace zd::demo {

// One file of the catalogue, generated once into the cache folder.
struct DemoFile {
  QString path;       // address path on the file server, "/files/..."
  QString cachePath;  // where it lives on disk
};

struct DemoTrack {
  qint64 id = 0;
  QString title;
  qint64 disc = 1;
  qint64 position = 1;
  double seconds = 10;
  double frequency = 440;
};

struct DemoAlbum {
  QString token;  // the link is "zmb:" + token
  QString description;
  QString id;
  QString title;
  QStringList artists;
  int bitDepth = 16;
  int sampleRate = 44100;
  bool booklet = false;
  QString purchaseType = QStringLiteral("album");
  bool noise = false;  // white noise over the tone, encoded fast: big files, quick to make
  QList<DemoTrack> tracks;
};

// The sample purchases: a two-disc 24-bit/96 kHz album with a PDF booklet, a
// 16-bit/44.1 kHz album and a single track; with bench, also one album of
// twenty hi-res tracks of 60 seconds for the benchmark; with albumBench, also
// an album of ordinary size (ten hi-res tracks of 40 seconds).
QList<DemoAlbum> demoAlbums(bool bench, bool albumBench = false);

// The albums of the soak purchase: `albums` albums of `tracks` hi-res tracks of
// about `seconds` seconds each (noise, so that they stay large: about 10 MB for
// 50 s), all offered under the one token "demo-soak".
QList<DemoAlbum> soakAlbums(int albums, int tracks, double seconds);

// Makes the audio, covers and booklet that are missing in the cache folder
// (ffmpeg). Returns the files to serve, or nothing with the error in *error.
std::optional<QList<DemoFile>> prepareFiles(const QList<DemoAlbum>& albums, const QString& cacheFolder, QString* error);

// The store's answer for one purchase token.
Json tokenJson(const DemoAlbum& album, const QString& fileBase);

// The store's answer for one purchase token holding several albums.
Json tokenJson(const QString& token, const QList<DemoAlbum>& albums, const QString& fileBase);

// A one-page PDF with the given lines of text.
QByteArray minimalPdf(const QStringList& lines);

}  // namespace zd::demo
