#include "core/update/update_signature.h"

#include <QFile>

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

}  // namespace

bool verifyUpdateSignature(const QString& packagePath, const QByteArray& signature, const QString& publicKey,
                           QString* error) {
  if (publicKey.trimmed().isEmpty()) return fail(error, QStringLiteral("no update signing key is configured"));
  QByteArray sig = signature;
  if (sig.size() != 64) sig = QByteArray::fromBase64(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
  if (sig.size() != 64) return fail(error, QStringLiteral("the signature is not an Ed25519 signature"));

  const QByteArray pem = pemOf(publicKey);
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), BIO_free);
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr),
                                                         EVP_PKEY_free);
  if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
    return fail(error, QStringLiteral("the update signing key is not an Ed25519 public key"));
  }

  QFile file(packagePath);
  if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("cannot read the package: ") + file.errorString());
  const qint64 size = file.size();
  // Ed25519 signs the whole message: map the file instead of copying it.
  const uchar* data = size > 0 ? file.map(0, size) : reinterpret_cast<const uchar*>("");
  if (!data) return fail(error, QStringLiteral("cannot map the package"));

  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                  EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig.constData()), size_t(sig.size()),
                                   data, size_t(size)) == 1;
  if (!ok) return fail(error, QStringLiteral("the package signature does not match"));
  return true;
}

}  // namespace zd
