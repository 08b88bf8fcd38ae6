// file_hash against sha1sum on the same 256 MiB file, side by side in one run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "manifest.h"
#include "platform/fs.h"

namespace {

// 268,435,456 bytes, a whole number of the 1 MiB blocks written below, so the file gets exactly
// this size in 256 writes.
const std::size_t FILE_BYTES = 256u << 20;

// Written once, removed when the program ends.
struct BigFile {
    std::filesystem::path path;
    BigFile() {
        path = std::filesystem::temp_directory_path() /
               platform::fs::path_from_utf8("vk-bench-hash-" + std::to_string(std::random_device{}()));
        std::ofstream out(path, std::ios::binary);
        std::mt19937_64 rng(42);
        std::string block(1u << 20, '\0');
        for (std::size_t written = 0; written < FILE_BYTES; written += block.size()) {
            for (auto& c : block) c = static_cast<char>(rng());
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
        }
    }
    ~BigFile() { std::filesystem::remove(path); }
};

const BigFile& big_file() {
    // Made on the first call and shared by both benchmarks, which call this before their loops so
    // that writing the file is not timed.
    static BigFile f;
    return f;
}

std::string sha1sum(const std::filesystem::path& p) {
    std::string cmd = "sha1sum '" + platform::fs::path_to_utf8(p) + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run sha1sum");
    char digest[41] = {0};
    std::size_t n = std::fread(digest, 1, 40, pipe);
    pclose(pipe);
    return std::string(digest, n);
}

void BM_file_hash(benchmark::State& state) {
    const auto& f = big_file();
    for (auto _ : state) benchmark::DoNotOptimize(updater::file_hash(f.path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}

void BM_sha1sum(benchmark::State& state) {
    const auto& f = big_file();
    if (sha1sum(f.path) != updater::file_hash(f.path)) state.SkipWithError("digests differ");
    for (auto _ : state) benchmark::DoNotOptimize(sha1sum(f.path));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FILE_BYTES));
}

}  // namespace

BENCHMARK(BM_file_hash)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// Wall time is needed here, since sha1sum works in a child process whose CPU time is not counted
// as this one's. Starting that process is part of the figure.
BENCHMARK(BM_sha1sum)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
