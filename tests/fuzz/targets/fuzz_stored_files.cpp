// The stored settings, download list and record of downloaded files as the
// program loads them at start:
// the store's file read in its written form without a document tree, or as
// any JSON object of texts, or set aside when it is neither; then the
// settings and the list read from it, each set aside on its own when it
// cannot be read. Never a crash: the program starts with whatever could be
// read, and writes it back in a form that reads back the same.
//
// Input: the content of the store's file (downloader.json).

#include "fuzz_support.h"

#include "core/json.h"
#include "core/key_value_store.h"
#include "model/local/download_record.h"
#include "model/local/history.h"
#include "model/local/history_reader.h"
#include "model/local/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

using namespace zd;
using zd::fuzz::shown;

namespace {

QTemporaryDir* g_folder = nullptr;

QString storePath() { return g_folder->filePath(QStringLiteral("downloader.json")); }

void clearFolder() {
  QDir dir(g_folder->path());
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) dir.remove(name);
}

// Any JSON object of texts, read by the JSON library: the values the store must hold.
std::optional<std::map<QString, QByteArray>> expectedValues(std::string_view text) {
  try {
    const nlohmann::json json = nlohmann::json::parse(text.begin(), text.end());
    if (!json.is_object()) return std::nullopt;
    std::map<QString, QByteArray> values;
    for (const auto& [key, value] : json.items()) {
      if (!value.is_string()) return std::nullopt;
      values[QString::fromStdString(key)] = QByteArray::fromStdString(value.get<std::string>());
    }
    return values;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::map<QString, QByteArray> valuesOf(const KeyValueStore& store) {
  std::map<QString, QByteArray> values;
  for (const QString& key : store.keys()) values[key] = store.readUtf8(key).value_or(QByteArray());
  return values;
}

// The settings as the database service reads them; set aside when they cannot be.
void loadSettings(KeyValueStore& store) {
  const std::optional<QString> stored = store.read(QStringLiteral("settings"));
  if (!stored) return;
  try {
    const Settings settings = Settings::fromJson(*stored);
    const QString written = settings.toJson();
    FUZZ_CHECK(Settings::fromJson(written).toJson() == written, "settings %s do not read back", shown(written).c_str());
  } catch (const DecodeError&) {
    store.keepAside(QStringLiteral("settings"));
  }
}

// The download list as the database service reads it: in pieces, or whole
// where that stops; set aside when it cannot be read.
void loadHistory(KeyValueStore& store) {
  const QString key = QStringLiteral("history");
  try {
    HistoryReader reader;
    AlbumList albums;
    if (store.readPieces(key, [&reader](std::string_view piece) { return reader.feed(piece); }) && reader.finished()) {
      albums = reader.takeAlbums();
    } else if (const auto stored = store.readUtf8(key)) {
      albums = History::fromJson(std::string_view(stored->constData(), std::size_t(stored->size()))).toAlbums();
    }
    // Written back as the program saves it, the list reads back the same.
    const std::string written = History::fromAlbums(albums).toJson();
    const AlbumList back = History::fromJson(written).toAlbums();
    FUZZ_CHECK(back.size() == albums.size(), "the list written as %s reads back with %d albums", shown(written).c_str(),
               int(back.size()));
    for (qsizetype i = 0; i < back.size(); ++i)
      FUZZ_CHECK(back[i]->toJsonUtf8() == albums[i]->toJsonUtf8(), "album %d changes when written and read", int(i));
  } catch (const DecodeError&) {
    store.keepAside(key);
  }
}

// The record of downloaded files as the database service reads it; set aside
// when it cannot be read. What it reads leads nowhere outside the base folder
// and reads back the same.
void loadRecord(KeyValueStore& store) {
  const QString key = QStringLiteral("downloaded");
  const auto stored = store.readUtf8(key);
  if (!stored) return;
  try {
    const DownloadRecord record =
        DownloadRecord::fromJson(std::string_view(stored->constData(), std::size_t(stored->size())));
    for (const DownloadRecord::Entry& e : record.entries())
      FUZZ_CHECK(DownloadRecord::isInsidePath(e.path), "the recorded path %s leaves its folder", shown(e.path).c_str());
    const std::string written = record.toJson();
    FUZZ_CHECK(DownloadRecord::fromJson(written).entries() == record.entries(), "the record %s does not read back",
               shown(written).c_str());
  } catch (const DecodeError&) {
    store.keepAside(key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static int qtArgc = 1;
  static char* qtArgv[] = {(*argc > 0 ? (*argv)[0] : const_cast<char*>("fuzz_stored_files")), nullptr};
  new QCoreApplication(qtArgc, qtArgv);
  // Every run writes the store's file: in memory where the system offers it.
  const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zd-fuzz-XXXXXX")
                                                                 : QDir::tempPath() + QStringLiteral("/zd-fuzz-XXXXXX");
  g_folder = new QTemporaryDir(base);
  if (!g_folder->isValid()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  clearFolder();
  const std::string_view text = fuzz::view(data, size);
  {
    QFile file(storePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(size)) != qint64(size)) std::abort();
  }
  const std::optional<std::map<QString, QByteArray>> expected = expectedValues(text);
  std::map<QString, QByteArray> kept;
  {
    KeyValueStore store(QStringLiteral("downloader"), g_folder->path());
    store.load();
    const std::map<QString, QByteArray> loaded = valuesOf(store);
    if (expected) {
      FUZZ_CHECK(loaded == *expected, "file %s: the store reads %d values, the JSON library %d", shown(text).c_str(),
                 int(loaded.size()), int(expected->size()));
      FUZZ_CHECK(QFile::exists(storePath()), "file %s was set aside though it is readable", shown(text).c_str());
    } else {
      FUZZ_CHECK(loaded.empty(), "file %s cannot be read, yet the store holds %d values", shown(text).c_str(),
                 int(loaded.size()));
      FUZZ_CHECK(!QFile::exists(storePath()) && QDir(g_folder->path()).entryList(QDir::Files).size() == 1,
                 "the unreadable file %s was not set aside", shown(text).c_str());
    }
    loadSettings(store);
    loadHistory(store);
    loadRecord(store);
    kept = valuesOf(store);
    store.flush();
  }
  // What was written at the end of the run is read back the same at the next start.
  if (QFile::exists(storePath())) {
    KeyValueStore again(QStringLiteral("downloader"), g_folder->path());
    again.load();
    FUZZ_CHECK(valuesOf(again) == kept, "file %s: the values written back read back changed", shown(text).c_str());
  }
  return 0;
}
