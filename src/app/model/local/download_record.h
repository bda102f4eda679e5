#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace zd {

// What was downloaded: one entry per finished track and format, with the
// file as it was last written (after tagging). Kept beside the download list,
// it outlives the list's albums: clearing the list does not forget what is on
// the disk.
class DownloadRecord {
 public:
  struct Entry {
    QString albumId;  // the store's album id
    QString trackId;  // the store's track id
    QString format;   // the audio format's name, "FLAC CD"
    QString path;     // relative to the album's base folder, "/" between names
    qint64 size = 0;
    QString sha256;  // lower-case hex
    friend bool operator==(const Entry&, const Entry&) = default;
  };

  bool isEmpty() const { return m_entries.isEmpty(); }
  qsizetype size() const { return m_entries.size(); }
  const QList<Entry>& entries() const { return m_entries; }

  const Entry* find(const QString& albumId, const QString& trackId, const QString& format) const;
  // Adds the entry, or replaces the one of the same album, track and format.
  void put(Entry entry);
  // True when such an entry was there.
  bool remove(const QString& albumId, const QString& trackId, const QString& format);

  // The stored form: {"version":1,"files":[{"album","track","format","path","size","sha256"}, ...]}.
  std::string toJson() const;
  // Throws DecodeError when the text is not that form, or an entry's path
  // leaves its base folder (absolute, or with a "." or ".." component).
  static DownloadRecord fromJson(std::string_view text);

  // A relative path that stays inside the folder it is joined to.
  static bool isInsidePath(const QString& relative);

 private:
  static QString key(const QString& albumId, const QString& trackId, const QString& format);
  QList<Entry> m_entries;
  QHash<QString, qsizetype> m_index;
};

}  // namespace zd
