#pragma once

#include "core/base_controller.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <optional>

namespace zd {

class DownloadListsService;
class PurchaseIntakeService;
class Navigator;
class Registry;

// The home shell: the selected menu entry, the page area's routes
// ("/downloads", "/settings") and the awaiting layer, which opens while
// albums wait for review. The busy state and the awaiting layer follow the
// download service alone.
class HomeController : public zd::BaseController {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by HomeBinding")
  Q_PROPERTY(int selectedMenu READ selectedMenu NOTIFY selectedMenuChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
  Q_PROPERTY(int awaitingCount READ awaitingCount NOTIFY awaitingCountChanged)
  // The awaiting layer is over the window.
  Q_PROPERTY(bool showsAwaiting READ showsAwaiting NOTIFY showsAwaitingChanged)
  // The page area (download queue or settings) and the awaiting layer.
  Q_PROPERTY(zd::Navigator* pages READ pages CONSTANT)
  Q_PROPERTY(zd::Navigator* awaitingPages READ awaitingPages CONSTANT)
 public:
  enum Menu { DownloadsMenu = 0, SettingsMenu = 1 };
  Q_ENUM(Menu)

  explicit HomeController(Registry& registry, QObject* parent = nullptr);
  ~HomeController() override;

  int selectedMenu() const { return m_selectedMenu; }
  bool isLoading() const;
  int awaitingCount() const;
  bool showsAwaiting() const { return m_showsAwaiting; }
  Navigator* pages() const { return m_pages; }
  Navigator* awaitingPages() const { return m_awaitingPages; }

  // Selects a menu entry and shows its page: the settings page, or a fresh
  // download queue as the only page. The selected entry again changes nothing.
  Q_INVOKABLE void menuChanged(int index);
  // A click on a menu entry.
  Q_INVOKABLE void selectMenu(int index);

  // A press on the app bar at this window position moves the window: between
  // the logo box and the window buttons, both ends excluded.
  Q_INVOKABLE static bool isDragZone(qreal x, qreal windowWidth);

  // Ctrl+V: a purchase link on the clipboard is taken in as a link that
  // opened the program; anything else gets a toast.
  Q_INVOKABLE void pasteLink();
  // Text or addresses dropped onto the window, taken in as pasted text is.
  Q_INVOKABLE void dropLink(const QList<QUrl>& urls, const QString& text);

  static constexpr int kLogoWidth = 100;
  static constexpr int kButtonsWidth = 150;

 Q_SIGNALS:
  void selectedMenuChanged();
  void isLoadingChanged();
  void awaitingCountChanged();
  void showsAwaitingChanged();

 private:
  void updateAwaitingLayer();
  void takeLink(const std::optional<QString>& link, const QString& how);

  Registry& m_registry;
  QPointer<PurchaseIntakeService> m_intake;
  QPointer<DownloadListsService> m_lists;
  Navigator* m_pages;
  Navigator* m_awaitingPages;
  int m_selectedMenu = DownloadsMenu;
  int m_lastAwaitingCount = 0;
  bool m_showsAwaiting = false;
};

}  // namespace zd
