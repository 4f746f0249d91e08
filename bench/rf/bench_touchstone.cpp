// Reading Touchstone files from memory: a 1-port of a million frequencies
// (about 40 MB, an analyser's longest sweep) and a 4-port of a hundred
// thousand, against a bare loop of std::from_chars over the same numbers
// (the limit: every byte looked at once, every number converted). Besides
// the time, the peak of memory the reader allocates, beside what the
// parsed numbers take as doubles.
#include "rf/touchstone.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

void counted(void* p)
{
    const std::size_t now = g_live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

void* allocate(std::size_t size)
{
    void* p = std::malloc(size == 0 ? 1 : size);
    if (!p)
        throw std::bad_alloc();
    counted(p);
    return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment)
{
    const auto a = static_cast<std::size_t>(alignment);
    void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
    if (!p)
        throw std::bad_alloc();
    counted(p);
    return p;
}

void release(void* p) noexcept
{
    if (!p)
        return;
    g_live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

// glibc raises its threshold for mapping large blocks once one is freed,
// and then keeps their pages resident in its heap; a fixed threshold gives
// every read fresh pages, as a program's one read of a file gets them.
const bool g_fixedMapThreshold = mallopt(M_MMAP_THRESHOLD, 1 << 20) == 1;

}  // namespace

// Every allocation of the program counted, so that the reader's peak is
// measured, not estimated.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace {

// Values as an analyser writes them: ten decimals in [−1, 1].
class Values {
public:
    double next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_state >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    unsigned long long m_state = 12345;
};

void appendValue(std::string& text, double value)
{
    char buffer[32];
    const int length = std::snprintf(buffer, sizeof buffer, " %.10f", value);
    text.append(buffer, static_cast<std::size_t>(length));
}

struct BenchFile {
    std::string name;
    std::string text;
    std::size_t numbers = 0;
};

// A version 1 file of the given ports; a larger matrix row by row, each
// row on its own line. In DB the first value of a pair is a level in
// decibels and the second an angle in degrees, as analysers write them.
BenchFile makeFile(int ports, std::size_t frequencies, bool decibels)
{
    BenchFile file;
    file.name = "bench.s" + std::to_string(ports) + "p";
    file.text
        = decibels ? "! written for the benchmark\n# Hz S DB R 50\n" : "! written for the benchmark\n# Hz S RI R 50\n";
    Values values;
    const auto n = static_cast<std::size_t>(ports);
    file.text.reserve(frequencies * (11 + n * n * 28 + n) + 64);
    for (std::size_t k = 0; k < frequencies; ++k) {
        file.text += std::to_string(1000000 + k * 6000);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0)
                file.text += "\n";
            for (std::size_t j = 0; j < n; ++j) {
                appendValue(file.text, decibels ? 30 * values.next() - 30 : values.next());
                appendValue(file.text, decibels ? 180 * values.next() : values.next());
            }
        }
        file.text += '\n';
    }
    file.numbers = frequencies * (1 + 2 * n * n);
    return file;
}

enum Format { RI = 0, DB = 1 };

// The files by ports and format, made once.
const BenchFile& fileFor(const benchmark::State& state)
{
    static const BenchFile files[2][2] = {{makeFile(1, 1000000, false), makeFile(1, 1000000, true)},
        {makeFile(4, 100000, false), makeFile(4, 100000, true)}};
    return files[state.range(0) == 1 ? 0 : 1][state.range(1) == DB ? 1 : 0];
}

// The resident memory's peak, reset: what the pages touched since weigh,
// where capacity reserved but never written does not count.
void resetPeakResident()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

std::size_t residentKib(const char* field)
{
    std::size_t kib = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const std::size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, length) == 0)
                kib = std::strtoull(line + length, nullptr, 10);
        std::fclose(f);
    }
    return kib;
}

void BM_ReadTouchstone(benchmark::State& state)
{
    const BenchFile& file = fileFor(state);
    std::size_t peak = 0;
    // Once outside the timing: the resident peak of one read.
    std::size_t residentPeak = 0;
    {
        resetPeakResident();
        const std::size_t before = residentKib("VmRSS:");
        {
            const rf::Touchstone t = rf::readTouchstone(file.text, file.name);
            benchmark::DoNotOptimize(t.s.data());
        }
        residentPeak = (residentKib("VmHWM:") - before) * 1024;
    }
    for (auto _ : state) {
        const std::size_t base = g_live.load();
        g_peak.store(base);
        auto t = std::make_optional(rf::readTouchstone(file.text, file.name));
        benchmark::DoNotOptimize(t->s.data());
        peak = std::max(peak, g_peak.load() - base);
        // Giving the memory back is not part of reading.
        state.PauseTiming();
        t.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.text.size()));
    const double valuesMb = static_cast<double>(file.numbers * sizeof(double)) / 1e6;
    state.counters["file_MB"] = static_cast<double>(file.text.size()) / 1e6;
    state.counters["values_MB"] = valuesMb;
    state.counters["alloc_peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["alloc_per_values"] = static_cast<double>(peak) / 1e6 / valuesMb;
    state.counters["rss_peak_MB"] = static_cast<double>(residentPeak) / 1e6;
    state.counters["rss_per_values"] = static_cast<double>(residentPeak) / 1e6 / valuesMb;
}

// The limit: the same bytes, each number found and converted, nothing kept.
void BM_FromCharsLoop(benchmark::State& state)
{
    const BenchFile& file = fileFor(state);
    const char* const begin = file.text.data() + file.text.find("\n", file.text.find('#')) + 1;
    const char* const end = file.text.data() + file.text.size();
    for (auto _ : state) {
        double sum = 0;
        std::size_t count = 0;
        for (const char* p = begin; p < end;) {
            if (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r') {
                ++p;
                continue;
            }
            double value = 0;
            p = std::from_chars(p, end, value).ptr;
            sum += value;
            ++count;
        }
        if (count != file.numbers)
            state.SkipWithError("the loop did not see every number");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(file.text.size()));
}

// RI files, the goal's case, and DB files, where each pair is also turned
// from a level and an angle into a complex value.
BENCHMARK(BM_ReadTouchstone)
    ->ArgNames({"ports", "db"})
    ->Args({1, RI})
    ->Args({4, RI})
    ->Args({1, DB})
    ->Args({4, DB})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FromCharsLoop)
    ->ArgNames({"ports", "db"})
    ->Args({1, RI})
    ->Args({4, RI})
    ->Args({1, DB})
    ->Args({4, DB})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
