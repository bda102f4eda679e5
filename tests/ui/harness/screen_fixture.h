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

#include <memory>

namespace zd::test {

struct ScreenFixture {
  explicit ScreenFixture(HarnessOptions options = {}) : store(std::make_unique<FakeStore>()) {
    options.storeApiBase = store->apiBase();
    services = std::make_unique<OrchestrationHarness>(options);
    // Every list a screen binds to is checked as it changes.
    for (QAbstractItemModel* model : {services->service->downloadListModel(), services->service->awaitingListModel()})
      testers.push_back(
          std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::QtTest));
    ui = std::make_unique<UiHarness>();
  }
  ~ScreenFixture() {
    // The window and its pages go before the services they show.
    ui.reset();
    testers.clear();
    services.reset();
  }

  Registry& registry() { return services->registry; }
  DownloadServiceImpl& download() { return *services->service; }

  // Albums of a purchase as the intake makes them: `albums` albums of
  // `tracks` tracks, audio served by the store under /files.
  AlbumList albums(int albums, int tracks = 2, qint64 firstNumber = 1) const {
    return intake::buildAlbums({Token::fromJson(fixtures::tokenJson(QStringLiteral("p"), albums, tracks,
                                                                    store->baseUrl().toString(), firstNumber))},
                               QStringLiteral("FLAC"), services->music());
  }

  std::unique_ptr<FakeStore> store;
  std::unique_ptr<OrchestrationHarness> services;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
  std::unique_ptr<UiHarness> ui;
};

}  // namespace zd::test
