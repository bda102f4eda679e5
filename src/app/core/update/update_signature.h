#pragma once

#include <QByteArray>
#include <QString>

namespace zd {

// Checks a detached Ed25519 signature of a downloaded update package.
// signature: the 64 signature bytes, raw or as base64 text. publicKey: a PEM
// public key, or only its base64 body. False (with the reason) when anything
// does not match; nothing is ever accepted without a valid signature.
bool verifyUpdateSignature(const QString& packagePath, const QByteArray& signature, const QString& publicKey,
                           QString* error = nullptr);

}  // namespace zd
