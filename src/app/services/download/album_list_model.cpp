/*
 * Holds shared album objects as model rows and turns each new list into the row signals that lead
 * from the old list to it. setAlbums does this work: append passes through it, and reset is its
 * way out when ids repeat. Reads go through data, which computes each value from the album object
 * when asked, so an album changed in place shows its new values only after refresh, refreshAll or
 * replace has signalled the roles. The role groups name what such a signal covers, and
 * roleNamesTable feeds both the full group and get.
 */
#include "services/download/album_list_model.h"

#include "core/units_text.h"
#include "services/download/album_rows.h"
#include "services/download/transfer_progress.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>

namespace zd {

namespace {
QVariant text(const std::optional<QString>& value) { return value ? QVariant(*value) : QVariant(); }

// An unknown size becomes a null value in the size field, while the size text is formatted from an
// empty string.
QVariant stateOf(ProductState state, const std::optional<QString>& size) {
  return QVariant::fromValue(FileStatus{state, text(size), fileSizeText(size.value_or(QString()))});
}
}  // namespace

AlbumListModel::AlbumListModel(QObject* parent) : QAbstractListModel(parent) {}

// The count is read before the swap, because countChanged is emitted only when the number of rows
// differs, not for each reset.
void AlbumListModel::reset(AlbumList albums) {
  const int before = count();
  beginResetModel();
  m_albums = std::move(albums);
  endResetModel();
  if (count() != before) Q_EMIT countChanged();
}

// Works in three passes: remove, reorder, insert. From A B C D to D X B, the first pass removes C
// and then A, leaving B D; the second moves D to the front, giving D B; the third inserts X at row
// 1.
void AlbumListModel::setAlbums(AlbumList next) {
  const int before = count();
  QHash<QString, int> nextIds;
  for (int i = 0; i < next.size(); ++i) {
    // The passes below match rows by id alone, so an id must stand for one row in both lists. Both
    // checks come before the first row signal, so a reset never starts halfway through an update.
    if (nextIds.contains(next[i]->id)) return reset(std::move(next));
    nextIds.insert(next[i]->id, i);
  }
  QSet<QString> currentIds;
  for (const auto& album : m_albums) {
    if (currentIds.contains(album->id)) return reset(std::move(next));
    currentIds.insert(album->id);
  }

  // Rows that go away, in runs from the end.
  for (int i = count() - 1; i >= 0; --i) {
    // Walking from the end keeps the smaller row numbers valid after a removal. The inner loop
    // leaves i on the first row of the run, and the outer step then goes on to the kept row before
    // it.
    if (nextIds.contains(m_albums[i]->id)) continue;
    const int last = i;
    while (i > 0 && !nextIds.contains(m_albums[i - 1]->id)) --i;
    beginRemoveRows(QModelIndex(), i, last);
    m_albums.remove(i, last - i + 1);
    endRemoveRows();
  }

  // The rows that stay, in their new order.
  int target = 0;
  for (const auto& album : next) {
    if (!currentIds.contains(album->id)) continue;
    // Rows before target are already placed, so the search starts there. It needs no bound: the id
    // was in the old list, survived the removals and occurs once in the new list, so it is found.
    int from = target;
    while (m_albums[from]->id != album->id) ++from;
    if (from != target) {
      // Rows move only upwards here, so the destination given to Qt is simply target. Qt refuses a
      // move of a row onto itself, which is why equal positions are skipped.
      beginMoveRows(QModelIndex(), from, from, QModelIndex(), target);
      m_albums.move(from, target);
      endMoveRows();
    }
    ++target;
  }

  // New rows at their places, in runs; replaced album objects signal their row.
  for (int i = 0; i < next.size();) {
    if (currentIds.contains(next[i]->id)) {
      // Rows before i already match the new list, so row i has the same id as next[i]. Only the
      // object is compared: an album changed in place but still the same object gets no signal
      // here.
      if (m_albums[i] != next[i]) {
        m_albums[i] = next[i];
        emitRowChanged(i, allRoles());
      }
      ++i;
      continue;
    }
    int last = i;
    while (last + 1 < next.size() && !currentIds.contains(next[last + 1]->id)) ++last;
    beginInsertRows(QModelIndex(), i, last);
    // Ascending order puts each new album directly at its final index.
    for (int k = i; k <= last; ++k) m_albums.insert(k, next[k]);
    endInsertRows();
    i = last + 1;
  }
  // Removing one album and inserting another leaves the count equal, and then no countChanged
  // follows.
  if (count() != before) Q_EMIT countChanged();
}

// Adding an id that is already listed keeps both rows, by way of a reset. Further setAlbums calls
// also reset for as long as the duplicate stays.
void AlbumListModel::append(const AlbumList& albums) {
  AlbumList next = m_albums;
  next.append(albums);
  setAlbums(std::move(next));
}

bool AlbumListModel::replace(const AlbumModelPtr& album, const QList<int>& roles) {
  const int row = indexOf(album->id);
  if (row < 0) return false;
  // Compared before the assignment. The caller's roles describe an in-place change, so they are
  // enough only for the same object; another one may differ in any role.
  const bool same = m_albums[row] == album;
  m_albums[row] = album;
  emitRowChanged(row, same ? roles : allRoles());
  return true;
}

void AlbumListModel::refresh(const QString& id, const QList<int>& roles) {
  const int row = indexOf(id);
  if (row >= 0) emitRowChanged(row, roles);
}

void AlbumListModel::refreshAll(const QList<int>& roles) {
  // An empty list has no valid first and last index to signal.
  if (m_albums.isEmpty()) return;
  Q_EMIT dataChanged(index(0), index(count() - 1), roles);
}

void AlbumListModel::emitRowChanged(int row, const QList<int>& roles) {
  const QModelIndex i = index(row);
  Q_EMIT dataChanged(i, i, roles);
}

const QList<int>& AlbumListModel::allRoles() {
  // Every role the screens can read: a new role is in whole-row refreshes as
  // soon as it has a name.
  static const QList<int> roles = [] {
    QList<int> all = roleNamesTable().keys();
    // QHash gives its keys in no fixed order.
    std::sort(all.begin(), all.end());
    return all;
  }();
  return roles;
}

const QList<int>& AlbumListModel::stateRoles() {
  static const QList<int> roles{StateRole,        SizeRole,         SizeTextRole,   TrackStatesRole,
                                GoodieStatesRole, OutputFolderRole, BytesTotalRole, BytesTotalIsEstimateRole};
  return roles;
}

const QList<int>& AlbumListModel::progressRoles() {
  static const QList<int> roles{BytesReceivedRole, BytesTotalRole, BytesTotalIsEstimateRole, DownloadSpeedRole,
                                TrackProgressRole};
  return roles;
}

const QList<int>& AlbumListModel::formatRoles() {
  static const QList<int> roles{FormatRole, SelectedFormatRole};
  return roles;
}

const QList<int>& AlbumListModel::contentRoles() {
  static const QList<int> roles{TracksRole,        GoodiesRole,       TrackStatesRole, GoodieStatesRole,
                                TrackProgressRole, BytesReceivedRole, BytesTotalRole,  BytesTotalIsEstimateRole};
  return roles;
}

// Scans from the front and returns the first match, or -1, which replace, refresh and find each
// test for.
int AlbumListModel::indexOf(const QString& id) const {
  for (int i = 0; i < m_albums.size(); ++i) {
    if (m_albums[i]->id == id) return i;
  }
  return -1;
}

AlbumModelPtr AlbumListModel::find(const QString& id) const {
  const int row = indexOf(id);
  return row >= 0 ? m_albums[row] : nullptr;
}

// Rows have no children, so a valid parent reports none, as Qt expects of a flat list.
int AlbumListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariantList AlbumListModel::trackRows(const AlbumModel& album) {
  QVariantList rows;
  for (const auto& t : album.tracks) {
    rows.append(QVariant::fromValue(
        TrackRow{t->trackId, t->trackNumber, t->trackTitle, t->trackDisc ? QVariant(*t->trackDisc) : QVariant()}));
  }
  return rows;
}

QVariantList AlbumListModel::goodieRows(const AlbumModel& album) {
  QVariantList rows;
  for (const auto& g : album.goodies) {
    rows.append(QVariant::fromValue(GoodieRow{g->id ? QVariant(*g->id) : QVariant(), g->name.value_or(QString()),
                                              g->description.value_or(QString())}));
  }
  return rows;
}

// Gives one entry per track in the order of trackRows, so static row and state can be paired by
// index. trackProgress keeps the same order.
QVariantList AlbumListModel::trackStates(const AlbumModel& album) {
  QVariantList rows;
  for (const auto& t : album.tracks) rows.append(stateOf(t->currentState, t->size));
  return rows;
}

QVariantList AlbumListModel::goodieStates(const AlbumModel& album) {
  QVariantList rows;
  for (const auto& g : album.goodies) rows.append(stateOf(g->currentState, g->size));
  return rows;
}

QVariantList AlbumListModel::trackProgress(const AlbumModel& album) {
  QVariantList rows;
  for (const auto& t : album.tracks) {
    rows.append(
        QVariant::fromValue(TrackTransfer{t->bytesReceived, t->bytesTotal ? QVariant(*t->bytesTotal) : QVariant()}));
  }
  return rows;
}

// The list roles build a new list on each read, and the three byte roles each run albumTransfer
// again, so signalling fewer roles saves real work.
QVariant AlbumListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.parent().isValid() || index.row() >= count()) return {};
  const AlbumModel& a = *m_albums[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
      return a.title;
    case IdRole:
      return a.id;
    case ZembraIdRole:
      return a.zembraId;
    case ArtistRole:
      return text(a.artist);
    case CoverRole:
      return text(a.cover);
    case FormatRole:
      return text(a.format);
    case SelectedFormatRole:
      return text(a.selectedFormat);
    case QualityRole:
      return a.quality();
    case IsHiResRole:
      return a.isHiRes();
    case SizeRole:
      return text(a.size);
    case SizeTextRole:
      return fileSizeText(a.size.value_or(QString()));
    case CdCountRole:
      return a.cdCount;
    case StateRole:
      // Passed as an int because AlbumStateFilter reads it with toInt and compares it with its
      // states as ints.
      return int(a.currentState);
    case OutputFolderRole:
      return text(a.outputFolder);
    case BaseFolderRole:
      return text(a.baseFolder);
    case IsExpandedRole:
      return a.isExpanded;
    case IsPreorderRole:
      return a.isPreorder;
    case TrackCountRole:
      return int(a.tracks.size());
    case TracksRole:
      return trackRows(a);
    case GoodiesRole:
      return goodieRows(a);
    case TrackStatesRole:
      return trackStates(a);
    case GoodieStatesRole:
      return goodieStates(a);
    case BytesReceivedRole:
      return albumTransfer(a).received;
    case BytesTotalRole:
      return albumTransfer(a).total;
    case BytesTotalIsEstimateRole:
      return albumTransfer(a).totalIsEstimate;
    case DownloadSpeedRole:
      return a.downloadSpeed;
    case TrackProgressRole:
      return trackProgress(a);
    case StoreWaitRole:
      return storeWaitText(a).value_or(QString());
    default:
      return {};
  }
}

// A new role needs an entry here and a case in data(); with the entry alone, get and the views
// would read an invalid value.
const QHash<int, QByteArray>& AlbumListModel::roleNamesTable() {
  static const QHash<int, QByteArray> names{
      {IdRole, "id"},
      {ZembraIdRole, "zembraId"},
      {TitleRole, "title"},
      {ArtistRole, "artist"},
      {CoverRole, "cover"},
      {FormatRole, "format"},
      {SelectedFormatRole, "selectedFormat"},
      {QualityRole, "quality"},
      {IsHiResRole, "isHiRes"},
      {SizeRole, "size"},
      {SizeTextRole, "sizeText"},
      {CdCountRole, "cdCount"},
      {StateRole, "currentState"},
      {OutputFolderRole, "outputFolder"},
      {BaseFolderRole, "baseFolder"},
      {IsExpandedRole, "isExpanded"},
      {IsPreorderRole, "isPreorder"},
      {TrackCountRole, "trackCount"},
      {TracksRole, "tracks"},
      {GoodiesRole, "goodies"},
      {TrackStatesRole, "trackStates"},
      {GoodieStatesRole, "goodieStates"},
      {BytesReceivedRole, "bytesReceived"},
      {BytesTotalRole, "bytesTotal"},
      {BytesTotalIsEstimateRole, "bytesTotalIsEstimate"},
      {DownloadSpeedRole, "downloadSpeed"},
      {TrackProgressRole, "trackProgress"},
      {StoreWaitRole, "storeWait"},
  };
  return names;
}

QHash<int, QByteArray> AlbumListModel::roleNames() const { return roleNamesTable(); }

// Returns a snapshot that later changes do not update, and an empty map for a row out of range. It
// evaluates every named role, including the lists, so it costs far more than reading one role.
QVariantMap AlbumListModel::get(int row) const {
  QVariantMap map;
  if (row < 0 || row >= count()) return map;
  const QHash<int, QByteArray> names = roleNames();
  for (auto it = names.begin(); it != names.end(); ++it)
    map.insert(QString::fromLatin1(it.value()), data(index(row), it.key()));
  return map;
}

// storeWaitUntil is in milliseconds since the epoch, and zero or less means no wait. With 12500 ms
// left, durationText receives 12.5 seconds. The text does not count down by itself: StoreWaitRole
// must be signalled again for views to read a newer value.
std::optional<QString> storeWaitText(const AlbumModel& album) {
  if (album.storeWaitUntil <= 0) return std::nullopt;
  const qint64 left = album.storeWaitUntil - QDateTime::currentMSecsSinceEpoch();
  if (left <= 0) return std::nullopt;
  return durationText(double(left) / 1000.0);
}

}  // namespace zd
