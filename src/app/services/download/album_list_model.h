#pragma once

#include "model/product_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QSortFilterProxyModel>
#include <QVariantList>

namespace zd {

// One of the download service's album lists as the screens see it: one row
// per album, keyed by the album's id. Every change is signalled precisely
// (inserted, removed or moved rows, single-row data changes), so that the
// views keep their delegates; only duplicate ids fall back to a reset. A data
// change names the roles it touches, so that a progress tick does not
// re-evaluate a whole delegate, and the static parts of the track and goodie
// lists are apart from their states and their progress.
class AlbumListModel : public QAbstractListModel {
  Q_OBJECT
  Q_PROPERTY(int count READ count NOTIFY countChanged)
 public:
  enum Role {
    IdRole = Qt::UserRole + 1,
    ZembraIdRole,
    TitleRole,
    ArtistRole,
    CoverRole,
    FormatRole,
    SelectedFormatRole,
    QualityRole,
    IsHiResRole,
    SizeRole,
    SizeTextRole,
    CdCountRole,
    StateRole,  // a ProductState
    OutputFolderRole,
    BaseFolderRole,
    IsExpandedRole,
    IsPreorderRole,
    TrackCountRole,
    TracksRole,                // TrackRow values (album_rows.h)
    GoodiesRole,               // GoodieRow values
    TrackStatesRole,           // FileStatus values, in track order
    GoodieStatesRole,          // FileStatus values, in goodie order
    BytesReceivedRole,         // of the album's track downloads in this run
    BytesTotalRole,            // of the same, estimated while not every size is known
    BytesTotalIsEstimateRole,  // bool
    DownloadSpeedRole,         // bytes per second
    TrackProgressRole,         // TrackTransfer values, in track order
    StoreWaitRole,             // "0:12" while its queued downloads wait for the store, else empty
  };
  Q_ENUM(Role)

  explicit AlbumListModel(QObject* parent = nullptr);

  const AlbumList& albums() const { return m_albums; }
  int count() const { return int(m_albums.size()); }

  // Makes the list equal to albums: removes, moves and inserts rows as needed
  // and signals a data change for a row whose album object was replaced.
  void setAlbums(AlbumList albums);
  void append(const AlbumList& albums);
  // Puts the album in the row of the album with the same id and signals the
  // roles of that row (every role when it is another object). False when no
  // album has that id.
  bool replace(const AlbumModelPtr& album, const QList<int>& roles);
  // Signals a change of these roles of the album's row (after changing it in place).
  void refresh(const QString& id, const QList<int>& roles);
  // Signals a change of these roles of every row.
  void refreshAll(const QList<int>& roles);

  // The roles that change together.
  static const QList<int>& allRoles();
  // The state of the album or of one of its files: states, sizes, output folder.
  static const QList<int>& stateRoles();
  // Bytes and speed of its downloads.
  static const QList<int>& progressRoles();
  // The target format of the album and its tracks.
  static const QList<int>& formatRoles();
  // Tracks or goodies removed.
  static const QList<int>& contentRoles();
  int indexOf(const QString& id) const;
  AlbumModelPtr find(const QString& id) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;
  static const QHash<int, QByteArray>& roleNamesTable();

  Q_INVOKABLE QVariantMap get(int row) const;

  static QVariantList trackRows(const AlbumModel& album);
  static QVariantList goodieRows(const AlbumModel& album);
  static QVariantList trackStates(const AlbumModel& album);
  static QVariantList goodieStates(const AlbumModel& album);
  static QVariantList trackProgress(const AlbumModel& album);

 Q_SIGNALS:
  void countChanged();

 private:
  void reset(AlbumList albums);
  void emitRowChanged(int row, const QList<int>& roles);

  AlbumList m_albums;
};

// The time left of the album's wait for the store ("0:12"), or nothing when
// none of its downloads waits.
std::optional<QString> storeWaitText(const AlbumModel& album);

// The rows of an album list whose album is in one of the given states.
class AlbumStateFilter : public QSortFilterProxyModel {
 public:
  explicit AlbumStateFilter(QList<ProductState> states, QObject* parent = nullptr)
      : QSortFilterProxyModel(parent), m_states(std::move(states)) {
    setFilterRole(AlbumListModel::StateRole);
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const int state = sourceModel()->index(row, 0, parent).data(AlbumListModel::StateRole).toInt();
    return std::any_of(m_states.begin(), m_states.end(), [state](ProductState s) { return int(s) == state; });
  }

 private:
  QList<ProductState> m_states;
};

}  // namespace zd
