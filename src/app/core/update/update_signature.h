#pragma once

#include "core/json.h"
#include "core/semver.h"

#include <QByteArray>
#include <QString>

namespace zd {

// What the publisher signs (scripts/sign-update): the version the manifest
// offers together with the package, by size and SHA-256. A package keeps the
// version it was signed with, so an older package cannot be offered as a
// newer one.
struct UpdateStatement {
  QString version;  // as the manifest writes it
  qint64 size = 0;
  QByteArray sha256;  // 32 bytes

  // The bytes the signature covers.
  QByteArray message() const;
};

// A manifest whose statement is signed by the publisher's key.
struct UpdateOffer {
  UpdateStatement statement;
  SemVer version;
  QString installer;
};

// Reads what an update manifest offers: the "version" and "installer"
// texts. Throws DecodeError when either is missing or malformed.
UpdateOffer readUpdateManifest(const Json& manifest);
// Reads the rest of the signed statement into the offer (the package's
// "size" and "sha256" in hexadecimal) and returns the Ed25519 "signature"
// (base64 in the manifest). Needed only for a version that would be offered.
QByteArray readUpdateSignature(const Json& manifest, UpdateOffer& offer);

// Checks the Ed25519 signature of a statement. publicKey: a PEM public key,
// or only its base64 body. False (with the reason) when anything does not
// match; nothing is ever accepted without a valid signature.
bool verifyUpdateStatement(const UpdateStatement& statement, const QByteArray& signature, const QString& publicKey,
                           QString* error = nullptr);

}  // namespace zd
