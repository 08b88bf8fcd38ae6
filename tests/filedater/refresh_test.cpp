// The start-up refresh of Updater.exe against a fake update folder on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "fake_endpoint.h"
#include "filedater.h"
#include "log.h"
#include "platform/fs.h"
#include "platform/os.h"
#include "signing.h"
#include "hostile_replies.h"
#include "request_bounds.h"
#include "testkit.h"
#include "unitext.h"

namespace fs = std::filesystem;
using testkit::read_all;
using testkit::write_all;

namespace {

const std::string OLD_EXE = "#!/bin/sh\necho old\n";
// The length is given because the text holds a NUL, where construction from the bare literal would
// stop: 12 characters, the NUL, the 0xff byte and 7 more make 21.
const std::string NEW_EXE = std::string("new updater \0\xff binary", 21);

enum class Sig { Good, Bad, Missing };

// The update folder: Updater.version, Updater.exe and its signature, with switchable faults.
class FakeUpdateFolder {
public:
    std::string version = "1.0.0";
    int version_status = 200;
    std::string exe = NEW_EXE;
    // The maker signs a version text, a NUL and a file; by default the published pair.
    const TestSigner* signer = nullptr;
    std::optional<std::string> signed_version;  // none: the published text, white space removed
    std::string signed_exe = NEW_EXE;
    std::optional<std::string> signature;  // set: served instead of the maker's signature
    Sig sig = Sig::Good;
    bool cut_short = false;
    bool endless = false;   // the executable's answer never ends
    bool huge = false;      // it announces a length beyond any bound
    bool dripping = false;  // it comes a byte at a time, without end
    bool dripping_version = false, dripping_signature = false;  // so do these
    bool stall_version = false;

    // Over HTTP, or over HTTPS when given an httplib::SSLServer.
    explicit FakeUpdateFolder(std::unique_ptr<httplib::Server> server = std::make_unique<httplib::Server>())
        : server_(std::move(server)) {
        server_->Get("/update/Updater.version", [this](const httplib::Request&, httplib::Response& r) {
            note("Updater.version");
            if (dripping_version) return testkit::dripping_body(r);
            if (stall_version) gate_.wait();
            r.status = version_status;
            r.set_content(version, "text/plain");
        });
        server_->Get("/update/Updater.exe.sig", [this](const httplib::Request&, httplib::Response& r) {
            note("Updater.exe.sig");
            if (dripping_signature) return testkit::dripping_body(r);
            if (sig == Sig::Missing) {
                r.status = 404;
                return;
            }
            std::string s = signature ? *signature : maker_signature();
            if (sig == Sig::Bad) s[0] = static_cast<char>(s[0] ^ 1);
            r.set_content(s, "application/octet-stream");
        });
        server_->Get("/update/Updater.exe", [this](const httplib::Request&, httplib::Response& r) {
            note("Updater.exe");
            if (endless) return testkit::endless_body(r);
            if (huge) return testkit::huge_length(r);
            if (dripping) return testkit::dripping_body(r);
            if (!cut_short) return r.set_content(exe, "application/octet-stream");
            std::string half = exe.substr(0, exe.size() / 2);
            r.set_content_provider(exe.size(), "application/octet-stream",
                                   [half](size_t, size_t, httplib::DataSink& sink) {
                                       sink.write(half.data(), half.size());
                                       return false;
                                   });
        });
        running_ = std::make_unique<testkit::ServerThread>(*server_);
    }
    ~FakeUpdateFolder() {
        gate_.open();
        running_.reset();
    }
    std::string base_url() const { return running_->url("/update/"); }
    std::string maker_signature() const {
        return signer->sign(signed_version.value_or(unitext::strip(version)) + '\0' + signed_exe);
    }
    std::vector<std::string> requests() {
        std::lock_guard<std::mutex> lock(m_);
        return requests_;
    }

private:
    void note(const std::string& name) {
        std::lock_guard<std::mutex> lock(m_);
        requests_.push_back(name);
    }
    std::unique_ptr<httplib::Server> server_;
    std::unique_ptr<testkit::ServerThread> running_;
    testkit::Gate gate_;
    std::mutex m_;
    std::vector<std::string> requests_;
};

// A program folder with the Updater files, the module pointed at the fake, the log captured.
class Refresh : public ::testing::Test {
protected:
    // Declared before the server, which keeps a pointer to it: members are destroyed in reverse
    // order, so the server has stopped before its signer goes.
    TestSigner signer;
    FakeUpdateFolder server;
    testkit::TempDir dir;
    // Initialised from dir, so it has to stay below it.
    fs::path exe_path = dir / "Updater.exe";
    fs::path version_path = dir / "updater.version";
    std::vector<std::string> lines;
    filedater::Settings saved = filedater::settings();

    void SetUp() override {
        server.signer = &signer;
        filedater::settings() = {server.base_url(), signer.public_key_hex(), 1};
        vlog::set_sink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        vlog::set_sink(nullptr);
        filedater::settings() = saved;
    }
    // As installed, the old Updater.exe may be run.
    void install(std::optional<std::string> local_version, bool with_exe = true) {
        if (local_version) write_all(version_path, *local_version);
        if (!with_exe) return;
        fs::remove(exe_path);
        write_all(exe_path, OLD_EXE);
        fs::permissions(exe_path, fs::perms(0755));
    }
    void run() { filedater::check_and_update_updater(exe_path, version_path); }
    std::string last_line() const { return lines.empty() ? "" : lines.back(); }
    std::vector<std::string> folder_entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path()))
            names.push_back(platform::fs::path_to_utf8(e.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    void expect_untouched(std::optional<std::string> local_version, bool with_exe = true) {
        EXPECT_EQ(fs::exists(version_path), local_version.has_value());
        if (local_version) {
            EXPECT_EQ(read_all(version_path), *local_version);
        }
        EXPECT_EQ(fs::exists(exe_path), with_exe);
        if (with_exe) {
            EXPECT_EQ(read_all(exe_path), OLD_EXE);
        }
        std::vector<std::string> expected;
        if (with_exe) expected.push_back("Updater.exe");
        if (local_version) expected.push_back("updater.version");
        EXPECT_EQ(folder_entries(), expected) << "a temporary file was left behind";
    }
    void expect_warning() {
        EXPECT_NE(last_line().find(" - WARNING - root - Updater check failed: "), std::string::npos)
            << last_line();
    }
};

struct VersionCase {
    const char* name;
    std::optional<std::string> local;  // updater.version, none = missing
    std::string published;
    std::optional<std::string> stored;  // updater.version afterwards when Updater.exe is replaced
    const char* logged_from = "";       // the local version in the INFO line
};

class RefreshByVersion : public Refresh, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(RefreshByVersion, ReplacesOnlyWhenThePublishedTextIsGreater) {
    const VersionCase& c = GetParam();
    install(c.local);
    const auto installed_mode = fs::status(exe_path).permissions();
    server.version = c.published;
    run();
    if (c.stored) {
        EXPECT_EQ(read_all(exe_path), NEW_EXE);
        EXPECT_EQ(read_all(version_path), *c.stored);
        EXPECT_EQ(folder_entries(), (std::vector<std::string>{"Updater.exe", "updater.version"}));
        EXPECT_EQ(fs::status(exe_path).permissions(), installed_mode);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(std::string(" - INFO - root - Updating Updater from ") +
                                c.logged_from + " to " + *c.stored),
                  std::string::npos)
            << lines[0];
    } else {
        expect_untouched(c.local);
        EXPECT_EQ(server.requests(), std::vector<std::string>{"Updater.version"});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(" - INFO - root - Updater is already up-to-date."), std::string::npos);
    }
}

// Versions are compared as text. "1.10.0" against "1.9.0" is settled at the third character, where
// '1' is below '9', so it counts as older and the reverse pair is installed. A missing local file
// counts as 0.0.0. The byte order mark is not trimmed and sorts above '2', so "2.0.0" is not
// greater. Its literal is split because \xBF would otherwise take in the digit that follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshByVersion,
    ::testing::Values(
        VersionCase{"NoLocalFile", std::nullopt, "1.0.0", "1.0.0", "0.0.0"},
        VersionCase{"EqualTexts", "1.2.0", "1.2.0", std::nullopt},
        VersionCase{"PublishedWithLineEnd", "1.0.0", " 2.0.0\r\n", "2.0.0", "1.0.0"},
        VersionCase{"LocalWithLineEnd", "1.2.0\n", "1.2.0", std::nullopt},
        VersionCase{"EmptyPublished", "1.0.0", "", std::nullopt},
        VersionCase{"TenIsNotGreaterThanNine", "1.9.0", "1.10.0", std::nullopt},
        VersionCase{"NinePublishedOverTen", "1.10.0", "1.9.0", "1.9.0", "1.10.0"},
        VersionCase{"LongerTextIsGreater", "1.0.0", "1.0.0-b", "1.0.0-b", "1.0.0"},
        VersionCase{"LocalByteOrderMarkCounts", "\xEF\xBB\xBF" "1.0.0", "2.0.0", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The version text alone decides; a missing executable does not start a download by itself.
TEST_F(Refresh, MissingExecutableWithEqualTextsIsNotDownloaded) {
    install("1.0.0", false);
    run();
    expect_untouched("1.0.0", false);
    EXPECT_EQ(server.requests(), std::vector<std::string>{"Updater.version"});
}

// One that arrives where none was gets the mode of any new program file of ours.
TEST_F(Refresh, MissingExecutableIsDownloadedWhenTheTextIsGreater) {
    install("0.9.0", false);
    run();
    EXPECT_EQ(read_all(exe_path), NEW_EXE);
    EXPECT_EQ(read_all(version_path), "1.0.0");
    platform::fs::write_file_atomic(dir / "Other.exe", "MZ");
    EXPECT_EQ(fs::status(exe_path).permissions(), fs::status(dir / "Other.exe").permissions());
}

// The installed copy's mode is the user's (or the maker's) choice: the new copy keeps it, also
// one that its owner may not write (555), since the replacement renames over the entry.
TEST_F(Refresh, ReplacedExecutableKeepsItsMode) {
    if (platform::os::is_windows) GTEST_SKIP() << "POSIX file modes: a Windows file has no execute bits to keep";
    for (unsigned mode : {0700u, 0750u, 0711u, 0555u, 0755u}) {
        SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
        install("0.5.0");
        fs::permissions(exe_path, fs::perms(mode));
        run();
        EXPECT_EQ(read_all(exe_path), NEW_EXE);
        const auto kept = static_cast<unsigned>(fs::status(exe_path).permissions());
        EXPECT_EQ(kept, mode) << std::oct << "became " << kept;
        EXPECT_EQ(read_all(version_path), "1.0.0");
    }
}

// Each fault ends in the WARNING line with both files as they were and no temporary file left.
struct FaultCase {
    const char* name;
    // A plain function pointer, so the lambdas capture nothing and get the fake and the settings
    // as arguments.
    void (*arrange)(FakeUpdateFolder&, filedater::Settings&);
};

class RefreshFault : public Refresh, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(RefreshFault, LeavesBothFilesAsTheyWere) {
    // 0.5.0 is below the published 1.0.0, so an update is due in each case and the files stay as
    // they were because of the fault, not because they were up to date.
    install("0.5.0");
    // Runs after SetUp has filled in the settings, so a case changes one thing in an otherwise
    // working arrangement.
    GetParam().arrange(server, filedater::settings());
    run();
    expect_warning();
    expect_untouched("0.5.0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefreshFault,
    ::testing::Values(
        FaultCase{"ServerDown", [](FakeUpdateFolder&, filedater::Settings& s) {
                      // A port where no server is expected to listen.
                      s.update_base_url = "http://127.0.0.1:9/update/";
                  }},
        FaultCase{"VersionStatus404", [](FakeUpdateFolder& f, filedater::Settings&) { f.version_status = 404; }},
        FaultCase{"VersionStatus500", [](FakeUpdateFolder& f, filedater::Settings&) { f.version_status = 500; }},
        FaultCase{"PublishedNotUtf8", [](FakeUpdateFolder& f, filedater::Settings&) { f.version = "2.0\xff"; }},
        FaultCase{"VersionTimesOut", [](FakeUpdateFolder& f, filedater::Settings&) { f.stall_version = true; }},
        FaultCase{"BadSignature", [](FakeUpdateFolder& f, filedater::Settings&) { f.sig = Sig::Bad; }},
        FaultCase{"MissingSignature", [](FakeUpdateFolder& f, filedater::Settings&) { f.sig = Sig::Missing; }},
        FaultCase{"SignatureOfAnotherFile",
                  [](FakeUpdateFolder& f, filedater::Settings&) { f.exe = "tampered" + f.exe; }},
        FaultCase{"DownloadCutShort", [](FakeUpdateFolder& f, filedater::Settings&) { f.cut_short = true; }},
        FaultCase{"NoPublicKey", [](FakeUpdateFolder&, filedater::Settings& s) { s.public_key.clear(); }},
        FaultCase{"AnotherMakersKey", [](FakeUpdateFolder&, filedater::Settings& s) {
                      // The temporary signer makes a key pair of its own and is gone after this
                      // statement; the hex text is an independent copy.
                      s.public_key = TestSigner().public_key_hex();
                  }},
        FaultCase{"MalformedKey", [](FakeUpdateFolder&, filedater::Settings& s) { s.public_key = "abc"; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Refresh, UnusableKeyFetchesNothingButTheVersion) {
    // No key, a key that is too short, and one with the 64 characters of a hex key but no hex
    // digits, so the right length is not enough. Each round installs the files anew.
    for (const std::string& key : {std::string(), std::string("abc"), std::string(64, 'z')}) {
        install("0.5.0");
        filedater::settings().public_key = key;
        run();
        expect_warning();
        expect_untouched("0.5.0");
    }
    // Three runs, one version request each: the key is judged before the signature or the
    // executable is fetched.
    EXPECT_EQ(server.requests(), std::vector<std::string>(3, "Updater.version"));
}

// A server that never ends its answer, announces one beyond the bound or drips it out is stopped
// at the bound: start-up goes on and the program folder holds what it held. Only the bound of the
// request's own kind is short here (a second), so a request of another kind would hold the start.
TEST_F(Refresh, HostileDownloadsAreBounded) {
    using platform::http::Kind;
    struct Case {
        const char* name;
        bool FakeUpdateFolder::*fault;
        Kind kind;
        const char* reason;
    };
    const Case cases[] = {
        {"endless body", &FakeUpdateFolder::endless, Kind::file_before_window,
         "the download is larger than 65536 bytes"},
        {"huge Content-Length", &FakeUpdateFolder::huge, Kind::file_before_window, "Content-Length 1099511627776"},
        {"dripping body", &FakeUpdateFolder::dripping, Kind::file_before_window,
         "timed out: fewer than 1024 bytes in 1 s"},
        {"dripping version text", &FakeUpdateFolder::dripping_version, Kind::text, "timed out"},
        {"dripping signature", &FakeUpdateFolder::dripping_signature, Kind::text, "timed out"},
    };
    filedater::settings().max_download_bytes = 64 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::ShortBounds bounds(c.kind);
        install("0.5.0");
        server.*c.fault = true;
        auto started = std::chrono::steady_clock::now();
        run();
        server.*c.fault = false;
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        expect_warning();
        expect_untouched("0.5.0");
        EXPECT_NE(last_line().find(c.reason), std::string::npos) << last_line();
    }
}

// An older Updater.exe, validly signed with its own version text, served under a higher one.
TEST_F(Refresh, RolledBackVersionIsRefused) {
    install("1.0.0");
    server.version = "2.0.0";
    // The signature is valid for "0.9.0", a NUL and "older updater". The updater sees the
    // published "2.0.0" and has to check the file together with that text, so the verification
    // fails.
    server.signed_version = "0.9.0";
    server.exe = server.signed_exe = "older updater";
    run();
    expect_warning();
    expect_untouched("1.0.0");
    EXPECT_NE(last_line().find("signature"), std::string::npos) << last_line();
}

// The version text is signed as it is stored: a line end around the published text is no part of it.
TEST_F(Refresh, SignedPairIsInstalledWithItsVersion) {
    install("1.0.0");
    server.version = "2.0.0\r\n";
    run();
    EXPECT_EQ(read_all(exe_path), NEW_EXE);
    EXPECT_EQ(read_all(version_path), "2.0.0");
    // Signed over the file alone, as before: refused.
    install("1.0.0");
    // This signature covers the file without the version and the NUL. The local version is back at
    // 1.0.0, so the update is due again and the signature decides the outcome.
    server.signature = signer.sign(NEW_EXE);
    run();
    expect_warning();
    expect_untouched("1.0.0");
}

TEST_F(Refresh, SignatureCutShortIsRefusedEvenWhenTheFileArrivesWhole) {
    install("0.5.0");
    // An Ed25519 signature has 64 bytes and half of them are served. The reason in the log must
    // name the expected length.
    server.signature = server.maker_signature().substr(0, 32);
    run();
    expect_warning();
    expect_untouched("0.5.0");
    EXPECT_NE(last_line().find("64 bytes"), std::string::npos) << last_line();
}

// The public key setting takes PEM text as well as hex.
TEST_F(Refresh, PemPublicKeyVerifiesToo) {
    install("0.5.0");
    filedater::settings().public_key = signer.public_key_pem();
    run();
    EXPECT_EQ(read_all(exe_path), NEW_EXE);
    EXPECT_EQ(read_all(version_path), "1.0.0");
}

TEST_F(Refresh, UnreadableLocalVersionMakesNoRequest) {
    // 0xC3 opens a two-byte UTF-8 sequence whose second byte is absent, so decoding the local text
    // fails before anything is sent.
    install("1.0\xc3");  // cut in the middle of a character
    run();
    expect_warning();
    expect_untouched("1.0\xc3");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(Refresh, UnwritableProgramFolderChangesNothing) {
    // A folder that cannot hold the download: its path runs through a plain file.
    write_all(dir / "plain", "x");
    exe_path = dir / "plain" / "Updater.exe";
    version_path = dir / "plain" / "updater.version";
    run();
    expect_warning();
    EXPECT_EQ(read_all(dir / "plain"), "x");
    EXPECT_EQ(folder_entries(), std::vector<std::string>{"plain"});
}

TEST_F(Refresh, ExecutableThatCannotBeReplacedKeepsTheVersionText) {
    install("0.5.0", false);
    fs::create_directory(exe_path);  // stands in for an Updater.exe held open by a running Updater
    // A directory with something in it can neither be overwritten by renaming a file onto it nor
    // be removed as an empty one.
    write_all(exe_path / "busy", "");
    run();
    expect_warning();
    // The version text may change only once the executable is in place. Written earlier, it would
    // make the next start report the program as up to date, and the old executable would stay.
    EXPECT_EQ(read_all(version_path), "0.5.0");
    EXPECT_EQ(folder_entries(), (std::vector<std::string>{"Updater.exe", "updater.version"}));
}

}  // namespace

namespace {

// Over HTTPS the update folder's certificate must check out against the trusted roots.
TEST(RefreshOverHttps, ReplacesOnlyFromAServerWithATrustedCertificate) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    GTEST_SKIP() << testkit::NO_IN_PROCESS_TLS;
#else
    testkit::TestCertificates certs;
    TestSigner signer;
    filedater::Settings saved = filedater::settings();
    for (bool trusted : {true, false}) {
        SCOPED_TRACE(trusted ? "trusted" : "foreign certificate");
        FakeUpdateFolder server(std::make_unique<httplib::SSLServer>(
            (trusted ? certs.cert_file() : certs.foreign_cert_file()).c_str(),
            (trusted ? certs.key_file() : certs.foreign_key_file()).c_str()));
        server.signer = &signer;
        ASSERT_EQ(server.base_url().rfind("https://", 0), 0u);
        filedater::settings() = {server.base_url(), signer.public_key_hex(), 1};
        testkit::TempDir dir;
        write_all(dir / "updater.version", "0.5.0");
        write_all(dir / "Updater.exe", OLD_EXE);
        filedater::check_and_update_updater(dir / "Updater.exe", dir / "updater.version");
        EXPECT_EQ(read_all(dir / "Updater.exe"), trusted ? NEW_EXE : OLD_EXE);
        EXPECT_EQ(read_all(dir / "updater.version"), trusted ? "1.0.0" : "0.5.0");
    }
    filedater::settings() = saved;
#endif
}

}  // namespace
