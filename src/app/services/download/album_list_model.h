#pragma once

#include "model/product_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QVariantList>

namespace zd {

// One of the download service's album lists as the screens see it: one row
// per album, keyed by the album's id. Every change is signalled precisely
// (inserted, removed or moved rows, single-row data changes), so that the
// views keep their delegates; only duplicate ids fall back to a reset.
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
    StateRole,  // the state's name: "inprogress"
    OutputFolderRole,
    BaseFolderRole,
    IsExpandedRole,
    IsPreorderRole,
    TrackCountRole,
    TracksRole,   // list of maps: trackId, trackNumber, trackTitle, trackDisc, size, sizeText, state
    GoodiesRole,  // list of maps: id, name, description, size, sizeText, state
  };
  Q_ENUM(Role)

  explicit AlbumListModel(QObject* parent = nullptr);

  const AlbumList& albums() const { return m_albums; }
  int count() const { return int(m_albums.size()); }

  // Makes the list equal to albums: removes, moves and inserts rows as needed
  // and signals a data change for a row whose album object was replaced.
  void setAlbums(AlbumList albums);
  void append(const AlbumList& albums);
  // Puts the album in the row of the album with the same id and signals that
  // row. False when no album has that id.
  bool replace(const AlbumModelPtr& album);
  // Signals a change of the album's row (after changing it in place).
  void refresh(const QString& id);
  // Signals a change of every row.
  void refreshAll();
  int indexOf(const QString& id) const;
  AlbumModelPtr find(const QString& id) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QHash<int, QByteArray> roleNames() const override;

  Q_INVOKABLE QVariantMap get(int row) const;

  static QVariantList trackRows(const AlbumModel& album);
  static QVariantList goodieRows(const AlbumModel& album);

 Q_SIGNALS:
  void countChanged();

 private:
  void reset(AlbumList albums);
  void emitRowChanged(int row);

  AlbumList m_albums;
};

}  // namespace zd
