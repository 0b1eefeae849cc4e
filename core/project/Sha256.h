#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

struct evp_md_ctx_st;

namespace ornik::bundle {

// Streaming SHA-256 on libcrypto (Qt 6.4's own is several times slower). A failed step makes result()
// empty, which matches no stored digest.
class Sha256
{
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void addData(QByteArrayView data);
    // The 32-byte digest of everything added; the object then starts over with no data.
    QByteArray result();

    static QByteArray of(QByteArrayView data);

private:
    void start();

    struct ContextFree
    {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, ContextFree> m_context;
    bool m_ok = false;
};

} // namespace ornik::bundle
