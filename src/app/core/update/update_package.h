#pragma once

#include "core/update/update_signature.h"

#include <QCoroTask>
#include <QFuture>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace zd {

// The update package on its way to the installer. It is downloaded into a
// folder of its own that only this user can enter (made afresh, mode 0700),
// into a file that did not exist before, and checked from the descriptor it
// was written through against the signed size and SHA-256. The path handed
// to the installer names exactly that file.
//
// The file work runs on a worker thread, one step after the other; the GUI
// thread only hands over the bytes and awaits the results.
class UpdatePackage {
 public:
  // parentFolder: where the private folder is made (the temporary folder).
  UpdatePackage(QString parentFolder, QString fileName, UpdateStatement expected);
  // Removes the folder unless kept.
  ~UpdatePackage();
  UpdatePackage(const UpdatePackage&) = delete;
  UpdatePackage& operator=(const UpdatePackage&) = delete;

  // Downloads and checks the package. False with error() when it could not
  // be written or is not the signed one.
  QCoro::Task<bool> download(QUrl url);
  // Whether the path still names the checked file: run right before opening.
  QCoro::Task<bool> isUnchanged();
  // Removes the folder and what is in it.
  QCoro::Task<> discard();
  // The installer reads the package after this program has ended: it stays.
  void keep();

  QString path() const;
  QString folder() const;
  QString error() const;
  // The failure is a package that is not the signed one (rather than a
  // download or disk fault).
  bool rejected() const { return m_rejected; }

 private:
  struct State;
  QFuture<void> then(std::function<void(State&)> step);

  // Touched only by the steps, which run one at a time in order; the GUI
  // thread reads it through the copies below, taken after awaiting the last
  // step handed over.
  std::shared_ptr<State> m_state;
  UpdateStatement m_expected;
  QString m_path;
  QString m_folder;
  QString m_error;
  bool m_rejected = false;
  bool m_kept = false;
  bool m_discarded = false;
};

}  // namespace zd
