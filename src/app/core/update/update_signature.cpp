/*
 * Checks that an update manifest was signed with the expected key before its package is used. The
 * fields are read in two steps into one offer: the version first, then size and hash, with the
 * signature returned separately. Verification rebuilds the signed text from that statement, so
 * both reads must come before it. Malformed fields throw DecodeError, while a bad key or signature
 * gives false and a reason.
 */
#include "core/update/update_signature.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace zd {

namespace {

bool fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

QByteArray pemOf(const QString& key) {
  const QString trimmed = key.trimmed();
  if (trimmed.contains(QStringLiteral("-----BEGIN"))) return trimmed.toUtf8();
  return "-----BEGIN PUBLIC KEY-----\n" + trimmed.toUtf8() + "\n-----END PUBLIC KEY-----\n";
}

// True for empty text, so the caller checks the length too.
bool isHex(const QString& text) {
  for (const QChar c : text)
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
          (c >= QLatin1Char('A') && c <= QLatin1Char('F'))))
      return false;
  return true;
}

}  // namespace

// One line per field, in a fixed order; the first line keeps a signature
// made for anything else from being taken as an update statement.
QByteArray UpdateStatement::message() const {
  // The signature covers these exact bytes, so a changed label, order or line break invalidates
  // existing signatures. toHex() writes lower case, so a manifest hash in capitals gives the same
  // message.
  return "zembra-downloader update\nversion " + version.toUtf8() + "\nsize " + QByteArray::number(size) + "\nsha256 " +
         sha256.toHex() + "\n";
}

UpdateOffer readUpdateManifest(const Json& manifest) {
  const JsonObjectReader fields(manifest, "The update manifest");
  UpdateOffer offer;
  offer.statement.version = fields.text("version");
  offer.installer = fields.text("installer");
  const auto parsed = SemVer::parse(offer.statement.version);
  // The statement keeps the version text as written, because that spelling is what was signed; the
  // parsed form is stored beside it.
  if (!parsed) throw DecodeError(QStringLiteral("not a version: ") + offer.statement.version);
  offer.version = *parsed;
  return offer;
}

QByteArray readUpdateSignature(const Json& manifest, UpdateOffer& offer) {
  const JsonObjectReader fields(manifest, "The update manifest");
  offer.statement.size = fields.integer("size");
  if (offer.statement.size <= 0) throw DecodeError(QStringLiteral("The update manifest: \"size\" must be positive"));
  const QString sha = fields.text("sha256");
  // fromHex() skips characters that are not hexadecimal, so a bad digit would silently shorten the
  // hash. Checked first, 64 digits always give 32 bytes.
  if (sha.size() != 64 || !isHex(sha))
    throw DecodeError(QStringLiteral("The update manifest: \"sha256\" must be 64 hexadecimal digits"));
  offer.statement.sha256 = QByteArray::fromHex(sha.toLatin1());
  // Malformed base64 yields an empty array here instead of an exception; the length check in
  // verifyUpdateStatement then refuses it.
  return QByteArray::fromBase64(fields.text("signature").toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

bool verifyUpdateStatement(const UpdateStatement& statement, const QByteArray& signature, const QString& publicKey,
                           QString* error) {
  if (publicKey.trimmed().isEmpty()) return fail(error, QStringLiteral("no update signing key is configured"));
  if (signature.size() != 64) return fail(error, QStringLiteral("the signature is not an Ed25519 signature"));

  const QByteArray pem = pemOf(publicKey);
  // The BIO reads from pem's memory without copying it, so pem must outlive it.
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                          EVP_PKEY_free);
  // PEM parsing also accepts other key types, such as RSA, so the type is checked separately.
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
    return fail(error, QStringLiteral("the update signing key is not an Ed25519 public key"));
  }

  const QByteArray message = statement.message();
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Ed25519 hashes internally, hence no digest is named and the message is passed in one call.
  // Only 1 means success: OpenSSL can also return negative values, which would count as true in a
  // plain test.
  const bool ok =
      ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                       size_t(signature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                       size_t(message.size())) == 1;
  if (!ok) return fail(error, QStringLiteral("the manifest signature does not match"));
  return true;
}

}  // namespace zd
