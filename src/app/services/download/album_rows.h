#pragma once

#include "model/product_state.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace zd {

// What the album lists show of an album's tracks and extras, as typed values
// that QML reads by property name. The static parts are apart from the states
// and the progress, which change during a download.

struct TrackRow {
  Q_GADGET
  Q_PROPERTY(QString trackId MEMBER trackId)
  Q_PROPERTY(qint64 trackNumber MEMBER trackNumber)
  Q_PROPERTY(QString trackTitle MEMBER trackTitle)
  Q_PROPERTY(QVariant trackDisc MEMBER trackDisc)  // null when the store gave none

 public:
  QString trackId;
  qint64 trackNumber = 0;
  QString trackTitle;
  QVariant trackDisc;
};

struct GoodieRow {
  Q_GADGET
  Q_PROPERTY(QVariant id MEMBER id)
  Q_PROPERTY(QString name MEMBER name)
  Q_PROPERTY(QString description MEMBER description)

 public:
  QVariant id;
  QString name;
  QString description;
};

// The state of a track or an extra, with its size.
struct FileStatus {
  Q_GADGET
  Q_PROPERTY(zd::Product::ProductState state MEMBER state)
  Q_PROPERTY(QVariant size MEMBER size)  // the byte count as text, null while unknown
  Q_PROPERTY(QString sizeText MEMBER sizeText)

 public:
  ProductState state = ProductState::idle;
  QVariant size;
  QString sizeText;
};

// How far a track's download is in this run.
struct TrackTransfer {
  Q_GADGET
  Q_PROPERTY(qint64 bytesReceived MEMBER bytesReceived)
  Q_PROPERTY(QVariant bytesTotal MEMBER bytesTotal)  // null while unknown

 public:
  qint64 bytesReceived = 0;
  QVariant bytesTotal;
};

}  // namespace zd

Q_DECLARE_METATYPE(zd::TrackRow)
Q_DECLARE_METATYPE(zd::GoodieRow)
Q_DECLARE_METATYPE(zd::FileStatus)
Q_DECLARE_METATYPE(zd::TrackTransfer)
