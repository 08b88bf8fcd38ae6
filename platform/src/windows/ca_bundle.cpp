#include "ca_bundle.h"

#include <cstddef>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "wide.h"

namespace platform::windows {
namespace {

std::string read_text(const std::string& path) {
    std::ifstream in(fs::path_from_utf8(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the CA bundle '" + path + "'");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each PEM certificate block of `pem`, header and footer included.
std::vector<std::string> pem_blocks(const std::string& pem) {
    static const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
    std::vector<std::string> blocks;
    // Text between blocks, such as a certificate's name, is passed over.
    for (auto at = pem.find(begin); at != std::string::npos; at = pem.find(begin, at + 1)) {
        auto stop = pem.find(end, at);
        if (stop == std::string::npos) break;
        // The footer is 25 characters long: with `at` 100 and `stop` 1000 the block is 925
        // characters.
        blocks.push_back(pem.substr(at, stop + end.size() - at));
    }
    return blocks;
}

void add_block(HCERTSTORE store, const std::string& block) {
    DWORD size = 0;
    auto text = block.c_str();
    auto length = static_cast<DWORD>(block.size());
    // Without a buffer the call only reports the size needed; the second call decodes into a
    // buffer of that size. The flag makes it skip the header and footer lines.
    if (!CryptStringToBinaryA(text, length, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr))
        throw std::runtime_error("unreadable certificate in the CA bundle: " + last_error_text());
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(text, length, CRYPT_STRING_BASE64HEADER, der.data(), &size, nullptr, nullptr) ||
        !CertAddEncodedCertificateToStore(store, X509_ASN_ENCODING, der.data(), size, CERT_STORE_ADD_ALWAYS,
                                          nullptr))
        throw std::runtime_error("unreadable certificate in the CA bundle: " + last_error_text());
}

struct ChainFree {
    void operator()(PCCERT_CHAIN_CONTEXT c) const { CertFreeCertificateChain(c); }
};

// Whether the top of the chain is one of the certificates in `store`.
bool ends_in(HCERTSTORE store, PCCERT_CHAIN_CONTEXT chain) {
    // The guard keeps the index below from falling under zero.
    if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return false;
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    // Elements run from the server's certificate at 0 up to the top: of three, index 2.
    PCCERT_CONTEXT top = simple->rgpElement[simple->cElement - 1]->pCertContext;
    // Looks for this very certificate, not merely one with the same subject name.
    PCCERT_CONTEXT found = CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, top, nullptr);
    if (!found) return false;
    // The find hands over a context of our own, which must be given back.
    CertFreeCertificateContext(found);
    return true;
}

// The system's check of a server's chain, the host name included; empty when it passes.
std::string ssl_policy_refusal(PCCERT_CHAIN_CONTEXT chain, const std::wstring& host) {
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
    ssl.cbSize = sizeof ssl;
    ssl.dwAuthType = AUTHTYPE_SERVER;
    ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
    CERT_CHAIN_POLICY_PARA policy{};
    policy.cbSize = sizeof policy;
    policy.pvExtraPolicyPara = &ssl;
    CERT_CHAIN_POLICY_STATUS status{};
    status.cbSize = sizeof status;
    // The call's result says only whether the check could be made; its verdict is in
    // status.dwError.
    if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &status))
        return "cannot check the server's certificate chain: " + last_error_text();
    if (status.dwError != 0)
        return "the server's certificate is not trusted for " + narrow(host) + ": " + error_text(status.dwError);
    return {};
}

}  // namespace

CaBundle::CaBundle(const std::string& pem_path) {
    std::string pem = read_text(pem_path);
    roots_ = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (!roots_) throw std::runtime_error("cannot open a certificate store: " + last_error_text());
    auto blocks = pem_blocks(pem);
    // With an empty store no server could pass, so this is reported at start.
    if (blocks.empty()) throw std::runtime_error("no certificate in the CA bundle '" + pem_path + "'");
    for (const auto& block : blocks) add_block(roots_, block);
    CERT_CHAIN_ENGINE_CONFIG config{};
    config.hExclusiveRoot = roots_;
    // The form without the last field is the older systems' (and wine's), which take no other.
    for (DWORD size : {DWORD{sizeof config}, DWORD{offsetof(CERT_CHAIN_ENGINE_CONFIG, dwExclusiveFlags)}}) {
        // cbSize tells the system which form of the structure it is given.
        config.cbSize = size;
        if (CertCreateCertificateChainEngine(&config, &engine_)) return;
    }
    throw std::runtime_error("cannot make a certificate chain engine: " + last_error_text());
}

CaBundle::~CaBundle() {
    // The engine was made over the store, so it goes first.
    if (engine_) CertFreeCertificateChainEngine(engine_);
    if (roots_) CertCloseStore(roots_, 0);
}

std::string CaBundle::refusal(PCCERT_CONTEXT server, const std::wstring& host) const {
    // The structure wants a writable char pointer, which a string literal does not give.
    char server_auth[] = szOID_PKIX_KP_SERVER_AUTH;
    LPSTR usages[] = {server_auth};
    CERT_CHAIN_PARA para{};
    para.cbSize = sizeof para;
    // The certificate must allow use as a server; one issued for e-mail alone shows up as a fault
    // in the chain's status.
    para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    para.RequestedUsage.Usage.cUsageIdentifier = 1;
    para.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
    PCCERT_CHAIN_CONTEXT raw = nullptr;
    // The server's own store holds the certificates sent beside it, from which the links up to a
    // root can be found. Success here means a chain was built, not that it is trusted.
    if (!CertGetCertificateChain(engine_, server, nullptr, server->hCertStore, &para, 0, nullptr, &raw))
        return "cannot build the server's certificate chain: " + last_error_text();
    std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFree> chain(raw);
    // The chain must end at one of the bundle's CAs without a fault; the system's policy check
    // adds the host name (wine's passes a chain that ends short of any root).
    DWORD faults = chain->TrustStatus.dwErrorStatus &
                   ~(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION);
    // No revocation check is asked for, so the two revocation bits are masked out: a status of
    // 0x40 (revocation unknown) leaves 0, while 0x41 leaves 1, not valid at this time, and is
    // refused. The message gives the unmasked status.
    if (faults != 0 || !ends_in(roots_, chain.get()))
        return "the server's certificate does not lead to a CA of the bundle (chain status " +
               std::to_string(chain->TrustStatus.dwErrorStatus) + ")";
    return ssl_policy_refusal(chain.get(), host);
}

}  // namespace platform::windows
