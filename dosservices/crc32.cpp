#include "dosservices/crc32.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
// The C library's header names its return type _Bool, a C word that clang refuses in C++.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#endif

namespace dos {

namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;  // reflected form of 0x04C11DB7

constexpr std::array<std::uint32_t, 256> MakeTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

// The raw register (no inversions) continued over bytes, one table step per byte.
std::uint32_t TableUpdate(std::uint32_t c, const unsigned char* bytes, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) c = (c >> 8) ^ kTable[(c ^ bytes[i]) & 0xFFu];
  return c;
}

#if defined(__x86_64__)

// Folding with carry-less multiplication. A 16-byte lane of the message stands for a polynomial
// of degree < 128 (first bit = highest power, as the reflected CRC reads it). Multiplying a lane
// by x^D modulo the CRC polynomial moves it D bits further along the message, so a lane can be
// merged (XOR) into the lane D bits later without changing the CRC. Each 64-bit half is
// multiplied by a 32-bit constant, giving a 96-bit product that is again a lane. At the end one
// lane is left; it and the last few bytes go through the byte table.

// x^n modulo the CRC polynomial, bit d standing for x^d.
constexpr std::uint64_t PowerOfXMod(unsigned n) {
  std::uint64_t r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if ((r >> 32) & 1) r ^= 0x104C11DB7ull;
  }
  return r;
}

constexpr std::uint64_t Reflect64(std::uint64_t v) {
  std::uint64_t r = 0;
  for (int i = 0; i < 64; ++i) r |= ((v >> i) & 1) << (63 - i);
  return r;
}

// Constants for moving a lane D bits on. The carry-less product of two reflected 64-bit values
// comes out one power of x higher, hence the -1: the first half (the lane's high powers, x^64
// and up) needs x^(D+63), the second x^(D-1).
struct FoldConstants {
  std::uint64_t firstHalf;
  std::uint64_t secondHalf;
};

constexpr FoldConstants FoldBy(unsigned bits) {
  return {Reflect64(PowerOfXMod(bits + 63)), Reflect64(PowerOfXMod(bits - 1))};
}

constexpr FoldConstants kFold1 = FoldBy(128);      // to the next lane
constexpr FoldConstants kFold8 = FoldBy(8 * 128);  // eight lanes on
constexpr FoldConstants kFold16 = FoldBy(16 * 128);

__attribute__((target("pclmul,sse4.1"))) inline __m128i Fold(__m128i lane, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00),
                       _mm_clmulepi64_si128(lane, constants, 0x11));
}

__attribute__((target("sse4.1"))) inline __m128i Load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

__attribute__((target("avx2"))) inline __m256i Load256(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

__attribute__((target("avx512f"))) inline __m512i Load512(const unsigned char* at) {
  return _mm512_loadu_si512(at);
}

__attribute__((target("pclmul,sse4.1"))) inline __m128i Constants(FoldConstants k) {
  return _mm_set_epi64x(static_cast<long long>(k.secondHalf), static_cast<long long>(k.firstHalf));
}

// Finishes from one lane: its 16 bytes and the rest of the message through the table.
std::uint32_t FinishLane(const unsigned char lane[16], const unsigned char* rest,
                         std::size_t rest_length) {
  return TableUpdate(TableUpdate(0, lane, 16), rest, rest_length);
}

// Eight lanes in flight (128 bytes a round) hide the multiplier's latency. Needs length >= 16.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FoldUpdate128(std::uint32_t c,
                                                                     const unsigned char* p,
                                                                     std::size_t length) {
  // The register's start value enters as the message's first 32 bits.
  __m128i acc = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  if (length >= 128) {
    __m128i lanes[8];
    lanes[0] = acc;
    for (std::size_t i = 1; i < 8; ++i) lanes[i] = Load(p + 16 * i);
    p += 128;
    length -= 128;
    const __m128i k8 = Constants(kFold8);
    while (length >= 128) {
      for (std::size_t i = 0; i < 8; ++i)
        lanes[i] = _mm_xor_si128(Fold(lanes[i], k8), Load(p + 16 * i));
      p += 128;
      length -= 128;
    }
    const __m128i k1 = Constants(kFold1);
    acc = lanes[0];
    for (std::size_t i = 1; i < 8; ++i) acc = _mm_xor_si128(Fold(acc, k1), lanes[i]);
  } else {
    p += 16;
    length -= 16;
  }
  const __m128i k1 = Constants(kFold1);
  while (length >= 16) {
    acc = _mm_xor_si128(Fold(acc, k1), Load(p));
    p += 16;
    length -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), acc);
  return FinishLane(last, p, length);
}

// Finishes the wide engines: their sixteen lanes (256 bytes, first lane first) folded into one,
// then the rest of the message 16 bytes at a time and its last bytes through the table.
__attribute__((target("pclmul,sse4.1"))) std::uint32_t FinishSixteenLanes(
    const unsigned char held[256], const unsigned char* p, std::size_t length) {
  const __m128i k1 = Constants(kFold1);
  __m128i acc = _mm_load_si128(reinterpret_cast<const __m128i*>(held));
  for (std::size_t i = 1; i < 16; ++i) {
    acc = _mm_xor_si128(Fold(acc, k1),
                        _mm_load_si128(reinterpret_cast<const __m128i*>(held + 16 * i)));
  }
  while (length >= 16) {
    acc = _mm_xor_si128(Fold(acc, k1), _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
    p += 16;
    length -= 16;
  }
  alignas(16) unsigned char last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), acc);
  return FinishLane(last, p, length);
}

// The same with 512-bit registers: four lanes per register, sixteen lanes (256 bytes) a round.
// Needs length >= 256.
__attribute__((target("vpclmulqdq,avx512f,avx512vl,pclmul,sse4.1"))) std::uint32_t FoldUpdate512(
    std::uint32_t c, const unsigned char* p, std::size_t length) {
  const __m512i k16 = _mm512_set_epi64(
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf),
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf),
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf),
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf));
  __m512i lanes[4];
  lanes[0] = _mm512_xor_si512(
      Load512(p),
      _mm512_inserti32x4(_mm512_setzero_si512(), _mm_cvtsi32_si128(static_cast<int>(c)), 0));
  for (std::size_t i = 1; i < 4; ++i) lanes[i] = Load512(p + 64 * i);
  p += 256;
  length -= 256;
  while (length >= 256) {
    for (std::size_t i = 0; i < 4; ++i) {
      const __m512i folded = _mm512_xor_si512(_mm512_clmulepi64_epi128(lanes[i], k16, 0x00),
                                              _mm512_clmulepi64_epi128(lanes[i], k16, 0x11));
      lanes[i] = _mm512_xor_si512(folded, Load512(p + 64 * i));
    }
    p += 256;
    length -= 256;
  }
  alignas(64) unsigned char held[256];
  for (std::size_t i = 0; i < 4; ++i) _mm512_store_si512(held + 64 * i, lanes[i]);
  return FinishSixteenLanes(held, p, length);
}

// The same with 256-bit registers (two lanes each, no AVX-512 needed): eight registers, sixteen
// lanes (256 bytes) a round. Needs length >= 256.
__attribute__((target("vpclmulqdq,avx2,pclmul,sse4.1"))) std::uint32_t FoldUpdate256(
    std::uint32_t c, const unsigned char* p, std::size_t length) {
  const __m256i k16 = _mm256_set_epi64x(
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf),
      static_cast<long long>(kFold16.secondHalf), static_cast<long long>(kFold16.firstHalf));
  __m256i lanes[8];
  lanes[0] =
      _mm256_xor_si256(Load256(p), _mm256_set_epi32(0, 0, 0, 0, 0, 0, 0, static_cast<int>(c)));
  for (std::size_t i = 1; i < 8; ++i) lanes[i] = Load256(p + 32 * i);
  p += 256;
  length -= 256;
  while (length >= 256) {
    for (std::size_t i = 0; i < 8; ++i) {
      const __m256i folded = _mm256_xor_si256(_mm256_clmulepi64_epi128(lanes[i], k16, 0x00),
                                              _mm256_clmulepi64_epi128(lanes[i], k16, 0x11));
      lanes[i] = _mm256_xor_si256(folded, Load256(p + 32 * i));
    }
    p += 256;
    length -= 256;
  }
  alignas(32) unsigned char held[256];
  for (std::size_t i = 0; i < 8; ++i) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(held + 32 * i), lanes[i]);
  }
  return FinishSixteenLanes(held, p, length);
}

// The C library has already asked the CPU (and the kernel, for the wide registers' state) at
// start-up; asking it again costs a trip out of a virtual machine per question, and libgcc's
// equivalent would do so in every program at start-up.
Crc32Engine ChooseEngine() {
  if (CPU_FEATURE_ACTIVE(VPCLMULQDQ) && CPU_FEATURE_ACTIVE(AVX512F) &&
      CPU_FEATURE_ACTIVE(AVX512VL) && CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1)) {
    return Crc32Engine::kFold512;
  }
  if (CPU_FEATURE_ACTIVE(VPCLMULQDQ) && CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(PCLMULQDQ) &&
      CPU_FEATURE_ACTIVE(SSE4_1)) {
    return Crc32Engine::kFold256;
  }
  if (CPU_FEATURE_ACTIVE(PCLMULQDQ) && CPU_FEATURE_ACTIVE(SSE4_1)) return Crc32Engine::kFold128;
  return Crc32Engine::kTable;
}

Crc32Engine BestEngine() {
  static const Crc32Engine engine = ChooseEngine();
  return engine;
}

std::uint32_t RawUpdate(Crc32Engine engine, std::uint32_t c, const unsigned char* bytes,
                        std::size_t length) {
  // Below a few lanes the table is as quick as setting up the vector unit.
  if (length < 64) return TableUpdate(c, bytes, length);
  switch (engine) {
    case Crc32Engine::kFold512:
      if (length >= 512) return FoldUpdate512(c, bytes, length);
      return FoldUpdate128(c, bytes, length);
    case Crc32Engine::kFold256:
      if (length >= 512) return FoldUpdate256(c, bytes, length);
      return FoldUpdate128(c, bytes, length);
    case Crc32Engine::kFold128:
      return FoldUpdate128(c, bytes, length);
    case Crc32Engine::kTable:
      break;
  }
  return TableUpdate(c, bytes, length);
}

#else

Crc32Engine BestEngine() {
  return Crc32Engine::kTable;
}

std::uint32_t RawUpdate(Crc32Engine, std::uint32_t c, const unsigned char* bytes,
                        std::size_t length) {
  return TableUpdate(c, bytes, length);
}

#endif

}  // namespace

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::size_t length) {
  if (length == 0) return crc;
  return ~RawUpdate(BestEngine(), ~crc, static_cast<const unsigned char*>(data), length);
}

namespace {

// Polynomials modulo the CRC polynomial in the reflected form the CRC uses: the highest bit
// stands for x^0.
constexpr std::uint32_t kOne = 0x80000000u;

constexpr std::uint32_t MultiplyMod(std::uint32_t a, std::uint32_t b) {
  std::uint32_t product = 0;
  for (std::uint32_t bit = kOne; bit != 0; bit >>= 1) {
    if ((a & bit) != 0) product ^= b;
    b = (b & 1) != 0 ? (b >> 1) ^ kPolynomial : b >> 1;
  }
  return product;
}

// x^(2^k) modulo the CRC polynomial, for k = 0..63.
constexpr std::array<std::uint32_t, 64> MakePowersOfTwo() {
  std::array<std::uint32_t, 64> powers{};
  std::uint32_t p = kOne >> 1;  // x^1
  for (std::uint32_t& power : powers) {
    power = p;
    p = MultiplyMod(p, p);
  }
  return powers;
}

constexpr std::array<std::uint32_t, 64> kPowersOfTwo = MakePowersOfTwo();

}  // namespace

std::uint32_t Crc32Combine(std::uint32_t first, std::uint32_t second, std::uint64_t second_length) {
  // The first CRC moves on by 8 * second_length bits: multiplied by x^(8n), built from the
  // binary digits of n (bit k of n is x^(2^(k+3))). The start and end inversions cancel out.
  std::uint32_t shift = kOne;
  for (unsigned k = 3; second_length != 0 && k < kPowersOfTwo.size(); ++k, second_length >>= 1) {
    if ((second_length & 1) != 0) shift = MultiplyMod(kPowersOfTwo[k], shift);
  }
  return MultiplyMod(shift, first) ^ second;
}

bool Crc32EngineRuns(Crc32Engine engine) {
  // The engines are ordered: a CPU that runs one runs every one before it.
  return static_cast<int>(engine) <= static_cast<int>(BestEngine());
}

std::uint32_t Crc32UpdateWith(Crc32Engine engine, std::uint32_t crc, const void* data,
                              std::size_t length) {
  if (length == 0 || !Crc32EngineRuns(engine)) return Crc32Update(crc, data, length);
  return ~RawUpdate(engine, ~crc, static_cast<const unsigned char*>(data), length);
}

std::uint32_t Crc32Reference(std::uint32_t crc, const void* data, std::size_t length) {
  return ~TableUpdate(~crc, static_cast<const unsigned char*>(data), length);
}

}  // namespace dos
