#pragma once

// The screens on the real services in a temporary profile: the store on
// 127.0.0.1, the download, database and analytics services as the
// composition root makes them (conversion and tagging as recording
// stand-ins unless asked for), and a window for the screen under test.

#include "fake_store.h"
#include "orchestration_harness.h"
#include "services/download/purchase_intake.h"
#include "store_fixtures.h"
#include "ui_harness.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <memory>

namespace zd::test {

// Where the item's centre is once it has stopped moving (lines grow and move
// for a moment after a change; menus slide in).
inline QPointF settledCentre(QQuickItem* item) {
  const auto centre = [item]() { return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)); };
  QPointF last = centre();
  for (int i = 0; i < 100; ++i) {
    QTest::qWait(30);
    const QPointF now = centre();
    if (now == last) break;
    last = now;
  }
  return last;
}

// The first visible item of that name at or below `from` (nothing when
// `from` is hidden or missing).
inline QQuickItem* findVisible(QQuickItem* from, const QString& name) {
  if (!from || !from->isVisible()) return nullptr;
  if (from->objectName() == name) return from;
  for (QQuickItem* child : from->childItems())
    if (QQuickItem* found = findVisible(child, name)) return found;
  return nullptr;
}

struct ScreenFixture {
  explicit ScreenFixture(HarnessOptions options = {}) : store(std::make_unique<FakeStore>()) {
    options.storeApiBase = store->apiBase();
    services = std::make_unique<OrchestrationHarness>(options);
    // Every list a screen binds to is checked as it changes.
    for (QAbstractItemModel* model : {static_cast<QAbstractItemModel*>(services->lists->downloadListModel()),
                                      static_cast<QAbstractItemModel*>(services->lists->awaitingListModel())})
      testers.push_back(
          std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    ui = std::make_unique<UiHarness>(&services->registry);
  }
  ~ScreenFixture() {
    // The window and its pages go before the services they show.
    ui.reset();
    testers.clear();
    services.reset();
  }

  Registry& registry() { return services->registry; }

  // A purchase of `albums` albums of `tracks` tracks, audio under the
  // store's /files, covers from the store.
  Json token(const QString& name, int albums, int tracks = 2, qint64 firstNumber = 1) const {
    Json token = fixtures::tokenJson(name, albums, tracks, store->baseUrl().toString(), firstNumber);
    for (Json& album : token["metadata"]["albums"]) {
      const std::string cover =
          store->baseUrl().toString().toStdString() + "/covers/" + album["id"].get<std::string>() + ".jpg";
      for (auto& [size, address] : album["image"].items())
        if (!address.is_null()) address = cover;
    }
    return token;
  }
  // Albums of such a purchase as the intake makes them.
  AlbumList albums(int albums, int tracks = 2, qint64 firstNumber = 1) const {
    return intake::buildAlbums({Token::fromJson(token(QStringLiteral("p"), albums, tracks, firstNumber))},
                               QStringLiteral("FLAC"), services->music());
  }

  std::unique_ptr<FakeStore> store;
  std::unique_ptr<OrchestrationHarness> services;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
  std::unique_ptr<UiHarness> ui;
};

}  // namespace zd::test
