#include "views/home/home_controller.h"

#include "core/link_token.h"
#include "core/logger.h"
#include "core/navigation/navigator.h"
#include "core/registry.h"
#include "core/ui/toasts.h"
#include "services/download/download_lists_service.h"
#include "services/download/purchase_intake_service.h"
#include "services/links/zmb_listener.h"
#include "views/home/home_routes.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zd {

HomeController::HomeController(Registry& registry, QObject* parent)
    : BaseController(QStringLiteral("HomeController"), parent),
      m_registry(registry),
      m_intake(&registry.find<PurchaseIntakeService>()),
      m_lists(&registry.find<DownloadListsService>()),
      m_pages(new Navigator(registry, HomeRoutes::pages(), HomeRoutes::downloads, this)),
      // The awaiting layer has no page until albums wait.
      m_awaitingPages(new Navigator(registry, HomeRoutes::awaitingPages(), QString(), this)) {
  connect(m_intake, &PurchaseIntakeService::isLoadingChanged, this, &HomeController::isLoadingChanged);
  connect(m_lists, &DownloadListsService::countsChanged, this, [this]() {
    if (awaitingCount() == m_lastAwaitingCount) return;
    m_lastAwaitingCount = awaitingCount();
    Q_EMIT awaitingCountChanged();
    updateAwaitingLayer();
  });
  // The purchase intake shows the download queue once its albums wait.
  connect(m_intake, &PurchaseIntakeService::showDownloadsRequested, this, [this]() { menuChanged(DownloadsMenu); });
  m_lastAwaitingCount = awaitingCount();
  updateAwaitingLayer();
}

HomeController::~HomeController() {
  // The pages' controllers go before this one.
  delete m_awaitingPages;
  delete m_pages;
}

bool HomeController::isLoading() const { return m_intake && m_intake->isLoading(); }

int HomeController::awaitingCount() const { return m_lists ? m_lists->awaitingCount() : 0; }

void HomeController::updateAwaitingLayer() {
  const bool shows = awaitingCount() != 0;
  if (shows == m_showsAwaiting) return;
  m_showsAwaiting = shows;
  // Every opening starts a fresh review; closing removes it.
  if (shows)
    m_awaitingPages->pushAndRemoveAll(HomeRoutes::awaiting);
  else
    m_awaitingPages->clear();
  Q_EMIT showsAwaitingChanged();
}

void HomeController::menuChanged(int index) {
  if (index == m_selectedMenu || (index != DownloadsMenu && index != SettingsMenu)) return;
  m_selectedMenu = index;
  Q_EMIT selectedMenuChanged();
  if (index == SettingsMenu) {
    // Covered pages are not kept: the settings page takes the queue's place.
    if (m_pages->currentRoute() != HomeRoutes::settings) m_pages->replace(HomeRoutes::settings);
  } else {
    m_pages->pushAndRemoveAll(HomeRoutes::downloads);
  }
}

void HomeController::selectMenu(int index) {
  menuChanged(index);
  Q_EMIT selectedMenuChanged();
}

void HomeController::pasteLink() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  takeLink(purchaseLinkIn(clipboard ? clipboard->text() : QString()), QStringLiteral("pasted"));
}

void HomeController::dropLink(const QList<QUrl>& urls, const QString& text) {
  std::optional<QString> link = purchaseLinkIn(text);
  for (int i = 0; !link && i < urls.size(); ++i) link = purchaseLinkIn(urls.at(i).toString(QUrl::FullyEncoded));
  takeLink(link, QStringLiteral("dropped"));
}

void HomeController::takeLink(const std::optional<QString>& link, const QString& how) {
  if (!link) {
    //% "Not a purchase link"
    //% "Paste or drop the zmb: link of a purchase from the Zembra store."
    m_registry.find<Toasts>().show(qtTrId("toast_not_link_title"), qtTrId("toast_not_link_message"), 3000);
    return;
  }
  // The token stays out of the log, as it does for links that open the program.
  log().info(QStringLiteral("Purchase link %1 into the window").arg(how));
  zmbUrlListener().onUrlReceived(*link);
}

bool HomeController::isDragZone(qreal x, qreal windowWidth) {
  return x > kLogoWidth && x < windowWidth - kButtonsWidth;
}

}  // namespace zd
