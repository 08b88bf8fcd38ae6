#pragma once
// A CA bundle (PEM) that alone decides which servers are trusted, for tests against a server with
// a CA of their own. WinHTTP checks the host name and dates itself but knows only the system's
// roots; this checks the chain the server sent against the bundle's CAs and nothing else.
#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace platform::windows {

class CaBundle {
public:
    // Throws std::runtime_error when the file cannot be read or holds no certificate.
    explicit CaBundle(const std::string& pem_path);
    ~CaBundle();
    CaBundle(const CaBundle&) = delete;
    CaBundle& operator=(const CaBundle&) = delete;

    // Empty when `server` (with the certificates it sent beside it) chains to one of the
    // bundle's CAs and is valid for `host`; otherwise why not.
    std::string refusal(PCCERT_CONTEXT server, const std::wstring& host) const;

private:
    HCERTSTORE roots_ = nullptr;
    HCERTCHAINENGINE engine_ = nullptr;
};

}  // namespace platform::windows
