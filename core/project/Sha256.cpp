/*
 * Wraps a libcrypto digest context whose m_ok flag carries any failure from start() through to
 * result().
 */
#include "project/Sha256.h"

#include <openssl/evp.h>

namespace ornik::bundle {

void Sha256::ContextFree::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

Sha256::Sha256()
    : m_context(EVP_MD_CTX_new())
{
    start();
}

Sha256::~Sha256() = default;

void Sha256::start()
{
    m_ok = m_context && EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) == 1;
}

void Sha256::addData(QByteArrayView data)
{
    // Once m_ok is false, the && skips further updates until start() sets it anew.
    m_ok = m_ok && EVP_DigestUpdate(m_context.get(), data.data(), size_t(data.size())) == 1;
}

QByteArray Sha256::result()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    const bool ok = m_ok && EVP_DigestFinal_ex(m_context.get(), digest, &length) == 1;
    // Restarts after failure as well as success, because a finalised context must be initialised
    // again before it takes more data.
    start();
    return ok ? QByteArray(reinterpret_cast<const char*>(digest), qsizetype(length)) : QByteArray();
}

QByteArray Sha256::of(QByteArrayView data)
{
    Sha256 hash;
    hash.addData(data);
    return hash.result();
}

} // namespace ornik::bundle
