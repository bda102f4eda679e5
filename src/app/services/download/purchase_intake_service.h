#pragma once

#include "core/registry.h"
#include "model/product_model.h"

#include <QStringList>

#include <optional>

namespace zd {

// Takes in purchases: asks the store what a purchase token covers and puts
// its albums into the awaiting list for review; hands out fresh track
// addresses.
class PurchaseIntakeService : public Service {
  Q_OBJECT
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

 public:
  using Service::Service;

  // A purchase is being fetched.
  virtual bool isLoading() const = 0;
  // A fresh download address for a track, or nothing.
  virtual QCoro::Task<std::optional<QString>> getTrackToken(QStringList tokens) = 0;
  // The albums the tokens cover, or nothing (logged) when the store's answer
  // cannot be had or used.
  virtual QCoro::Task<std::optional<AlbumList>> getPurchasedFiles(QStringList tokens) = 0;
  // Fetches what a purchase token covers and adds it to the awaiting list.
  virtual QCoro::Task<> updateOrderProducts(QString token) = 0;

 Q_SIGNALS:
  void isLoadingChanged();
  // Asks the home shell to show the download queue (a purchase came in, or a
  // notification was clicked).
  void showDownloadsRequested();
};

}  // namespace zd
