/*
 * Keeps a list of downloaded files, findable by album, track and format, and converts it to and
 * from JSON. The entries hold the order, and an index maps each key to a position in them; put and
 * remove keep the two in step.
 */
#include "model/local/download_record.h"

#include "core/json.h"

namespace zd {

// The zero character keeps the parts apart: without it "ab" + "c" and "a" + "bc" would give the
// same key.
QString DownloadRecord::key(const QString& albumId, const QString& trackId, const QString& format) {
  return albumId + QChar(0) + trackId + QChar(0) + format;
}

// The pointer leads into the entry list, so a later put or remove can invalidate it.
const DownloadRecord::Entry* DownloadRecord::find(const QString& albumId, const QString& trackId,
                                                  const QString& format) const {
  const auto it = m_index.constFind(key(albumId, trackId, format));
  return it == m_index.cend() ? nullptr : &m_entries.at(*it);
}

void DownloadRecord::put(Entry entry) {
  // The key is made before the entry is moved from.
  const QString k = key(entry.albumId, entry.trackId, entry.format);
  if (const auto it = m_index.constFind(k); it != m_index.cend()) {
    m_entries[*it] = std::move(entry);
    return;
  }
  // The size before the append is the position the new entry will take, so this line has to come
  // first.
  m_index.insert(k, m_entries.size());
  m_entries.append(std::move(entry));
}

bool DownloadRecord::remove(const QString& albumId, const QString& trackId, const QString& format) {
  const auto it = m_index.constFind(key(albumId, trackId, format));
  if (it == m_index.cend()) return false;
  m_entries.removeAt(*it);
  // Removal shifts the later entries down by one, so the index is rebuilt.
  m_index.clear();
  for (qsizetype i = 0; i < m_entries.size(); ++i) {
    const Entry& e = m_entries.at(i);
    m_index.insert(key(e.albumId, e.trackId, e.format), i);
  }
  return true;
}

bool DownloadRecord::isInsidePath(const QString& relative) {
  if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')) || relative.contains(QLatin1Char('\\')) ||
      relative.contains(QChar(0)))
    return false;
  // "a/b.flac" passes; "a//b", "a/" and "../b" fail, as splitting leaves an empty or dotted part.
  for (const QString& part : relative.split(QLatin1Char('/'))) {
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  }
  return true;
}

std::string DownloadRecord::toJson() const {
  std::string out = R"({"version":1,"files":[)";
  bool first = true;
  for (const Entry& e : m_entries) {
    if (!first) out += ',';
    first = false;
    JsonObjectWriter w(out);
    w.text("album", e.albumId);
    w.text("track", e.trackId);
    w.text("format", e.format);
    w.text("path", e.path);
    w.integer("size", e.size);
    w.text("sha256", e.sha256);
    w.finish();
  }
  out += "]}";
  return out;
}

// Entries go through put, so of two with the same key the later one wins, in the earlier one's
// place. One bad entry throws and discards the whole record.
DownloadRecord DownloadRecord::fromJson(std::string_view text) {
  const Json root = parseJson(text);
  const JsonObjectReader r(root, "DownloadRecord");
  DownloadRecord record;
  for (const Json& item : r.array("files")) {
    const JsonObjectReader f(item, "DownloadRecord file");
    Entry e;
    e.albumId = f.text("album");
    e.trackId = f.text("track");
    e.format = f.text("format");
    e.path = f.text("path");
    e.size = f.integer("size");
    e.sha256 = f.text("sha256");
    if (!isInsidePath(e.path))
      throw DecodeError(QStringLiteral("The recorded path \"%1\" leaves its base folder").arg(e.path));
    if (e.size < 0) throw DecodeError(QStringLiteral("The recorded size of \"%1\" is negative").arg(e.path));
    record.put(std::move(e));
  }
  return record;
}

}  // namespace zd
