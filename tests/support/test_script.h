#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace zd::test {

// Writes an executable shell script (body after "#!/bin/sh") at path; gives
// the path, or an empty text when it could not be written.
inline QString writeScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
  f.write("#!/bin/sh\n" + body);
  f.close();
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

}  // namespace zd::test
