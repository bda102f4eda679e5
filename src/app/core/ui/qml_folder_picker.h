#pragma once

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

namespace zd {

// The window's folder picker: pick() opens the picker of the window's
// FolderPicker layer and completes with the folder chosen, or nothing when
// the user cancelled. The platform's file chooser on Linux opens this one.
class QmlFolderPicker : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the application's root")
  Q_PROPERTY(QString title READ title NOTIFY requested)
  Q_PROPERTY(QUrl initialFolder READ initialFolder NOTIFY requested)
  Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
 public:
  explicit QmlFolderPicker(QObject* parent = nullptr);
  ~QmlFolderPicker() override;

  // The picker of the window whose layer was attached last, or null.
  static QmlFolderPicker* active();

  QString title() const { return m_title; }
  QUrl initialFolder() const { return m_initialFolder; }
  bool isOpen() const { return m_open; }

  // Nothing at once when another pick is open or no layer shows this picker.
  QCoro::Task<std::optional<QString>> pick(QString title, QString initialFolder);

  // The layer shows this picker from now on.
  Q_INVOKABLE void attachLayer();
  Q_INVOKABLE void detachLayer();
  // The layer's answers.
  Q_INVOKABLE void accept(const QUrl& folder);
  Q_INVOKABLE void reject();

 Q_SIGNALS:
  void requested();
  void isOpenChanged();
  void answered(std::optional<QString> folder);

 private:
  void finish(std::optional<QString> folder);

  QString m_title;
  QUrl m_initialFolder;
  bool m_open = false;
  bool m_layer = false;
};

}  // namespace zd
