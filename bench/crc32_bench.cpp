// CRC-32 throughput over 1 MiB in memory: the suite's fast form (carry-less multiplication
// folding) against the byte-table reference, and against libdeflate's when it is installed.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "dosservices/crc32.h"

#ifdef SIFT_BENCH_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace {

// Builds the 1 MiB buffer each benchmark hashes, filled from a fixed seed so every run sees
// identical bytes.
std::vector<unsigned char> OneMiB() {
  std::vector<unsigned char> data(1 << 20);
  std::mt19937 gen(42);
  // Each byte keeps only the low eight bits of a 32-bit draw.
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  return data;
}

void BM_Crc32Update(benchmark::State& state) {
  const std::vector<unsigned char> data = OneMiB();
  for (auto _ : state) {
    // DoNotOptimize keeps the result alive, so the compiler cannot drop the otherwise unused CRC
    // call.
    benchmark::DoNotOptimize(dos::Crc32Update(0, data.data(), data.size()));
  }
  // Bytes per pass times passes lets the library report throughput: 1,048,576 bytes for each
  // iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32Update);

void BM_Crc32Reference(benchmark::State& state) {
  const std::vector<unsigned char> data = OneMiB();
  for (auto _ : state) {
    // Same buffer and starting value 0 as BM_Crc32Update, so the two timings differ only in the
    // algorithm.
    benchmark::DoNotOptimize(dos::Crc32Reference(0, data.data(), data.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32Reference);

#ifdef SIFT_BENCH_LIBDEFLATE
void BM_Crc32Libdeflate(benchmark::State& state) {
  const std::vector<unsigned char> data = OneMiB();
  for (auto _ : state) {
    benchmark::DoNotOptimize(libdeflate_crc32(0, data.data(), data.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc32Libdeflate);
#endif

}  // namespace
