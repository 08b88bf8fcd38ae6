/*
 * Builds throwaway X.509 chains with OpenSSL while the tests run, writes them as PEM files into a
 * temporary folder and makes the HTTP layer trust the first chain's CA while the object lives.
 * make_chain creates a CA and has it sign the server certificates, new_cert fills and signs each
 * one, and write_pem puts certificates and keys on disk. A step checked by need() throws on
 * failure. The trusted CA is a shared setting, saved by the constructor and restored by the
 * destructor, so objects of this kind must end in the reverse order of their creation.
 */
#include "fake_servers.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "platform/fs.h"
#include "platform/http.h"

namespace testkit {
namespace {

// With these deleters, a throw from need() halfway through a chain still frees the keys and
// certificates already made.
struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Cert = std::unique_ptr<X509, X509Free>;

void need(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key new_key(CertificateKeys keys) {
    Key k(keys == CertificateKeys::rsa ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    need(k != nullptr, "key generation");
    return k;
}

void add_ext(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // "hash" is computed from the public key of `cert`, and "keyid" is copied from the key
    // identifier of `issuer`, so the context needs both.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_nconf_nid(nullptr, &ctx, nid, value);
    need(ext != nullptr, "extension");
    // X509_add_ext appends (-1) a copy, so the extension made here is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Issued by `issuer` (nullptr: self-signed CA) for the names `alt_names`.
Cert new_cert(EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, const char* cn, long serial,
              const char* alt_names = "IP:127.0.0.1,DNS:localhost") {
    Cert c(X509_new());
    X509* x = c.get();
    // The field counts from zero: 2 means version 3, the one that may carry extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Valid from an hour ago, so a clock slightly behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 7L * 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(x), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509* signer = issuer ? issuer : x;
    // Must follow the subject name: for a CA the signer is `x` itself, and its issuer is copied
    // from that subject.
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    if (!issuer) {
        add_ext(x, signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        add_ext(x, signer, NID_subject_key_identifier, "hash");
    } else {
        add_ext(x, signer, NID_basic_constraints, "CA:FALSE");
        add_ext(x, signer, NID_subject_alt_name, alt_names);
        add_ext(x, signer, NID_ext_key_usage, "serverAuth");
        add_ext(x, signer, NID_authority_key_identifier, "keyid");
    }
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's length, hence the test for more than 0.
    need(X509_sign(x, issuer ? issuer_key : key, EVP_sha256()) > 0, "signing");
    return c;
}

void write_pem(const std::filesystem::path& path, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(path.c_str(), "wb");
    need(f != nullptr, "cannot write a PEM file");
    bool ok = cert ? PEM_write_X509(f, cert) == 1
                   : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Closed before the check, so a failed write leaves no open file behind when need() throws.
    std::fclose(f);
    need(ok, "PEM output");
}

void write_server(const std::filesystem::path& dir, const std::string& name, X509* cert, EVP_PKEY* key) {
    write_pem(dir / platform::fs::path_from_utf8(name + ".pem"), cert, nullptr);
    write_pem(dir / platform::fs::path_from_utf8(name + "-key.pem"), nullptr, key);
}

// A CA, and a server certificate it signed: `ca_name`, `server_name`.pem and `server_name`-key.pem.
// With `other_host_name`, also a certificate of that CA for another host only.
void make_chain(const std::filesystem::path& dir, CertificateKeys keys, const std::string& ca_name,
                const std::string& server_name, long serial, const std::string& other_host_name = "") {
    Key ca_key = new_key(keys);
    Cert ca = new_cert(ca_key.get(), nullptr, nullptr, "Velkaro Test CA", serial);
    // `keys` chooses the CA's key alone; server keys are elliptic-curve ones in either case.
    Key key = new_key(CertificateKeys::ec);
    Cert cert = new_cert(key.get(), ca.get(), ca_key.get(), "127.0.0.1", serial + 1);
    write_pem(dir / platform::fs::path_from_utf8(ca_name), ca.get(), nullptr);
    write_server(dir, server_name, cert.get(), key.get());
    if (other_host_name.empty()) return;
    Key other_key = new_key(CertificateKeys::ec);
    Cert other = new_cert(other_key.get(), ca.get(), ca_key.get(), "elsewhere.invalid", serial + 2,
                          "DNS:elsewhere.invalid");
    write_server(dir, other_host_name, other.get(), other_key.get());
}

}  // namespace

TestCertificates::TestCertificates(CertificateKeys keys) {
    // Serials here are 1 for the CA, 2 for "server" and 3 for "other-host"; the second chain has
    // 10 and 11. Both CAs bear the same name, so key and signature tell them apart.
    make_chain(dir_.path(), keys, "ca.pem", "server", 1, "other-host");
    make_chain(dir_.path(), keys, "foreign-ca.pem", "foreign", 10);
    // The setting changes only after every file is written: had a step above thrown, no destructor
    // would run to restore it.
    previous_ca_ = platform::http::settings().ca_bundle;
    platform::http::settings().ca_bundle = ca_file();
}

TestCertificates::~TestCertificates() { platform::http::settings().ca_bundle = previous_ca_; }

}  // namespace testkit
