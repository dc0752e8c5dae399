#include "dosservices/crc32.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(Crc32Test, CheckValues) {
  EXPECT_EQ(dos::Crc32("123456789"), 0xCBF43926u);
  EXPECT_EQ(dos::Crc32Reference(0, "123456789", 9), 0xCBF43926u);
  EXPECT_EQ(dos::Crc32(""), 0u);
  EXPECT_EQ(dos::Crc32Update(0, nullptr, 0), 0u);
  EXPECT_EQ(dos::Crc32(std::string(1, '\0')), 0xD202EF8Du);
}

TEST(Crc32Test, FastMatchesReferenceOnRandomDataInAnySplit) {
  std::mt19937 gen(1234);
  std::vector<unsigned char> data(3 * 65536 + 17);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{15}, std::size_t{64},
                             std::size_t{1000}, std::size_t{65537}, data.size()}) {
    SCOPED_TRACE(length);
    std::uint32_t reference = dos::Crc32Reference(0, data.data(), length);
    EXPECT_EQ(dos::Crc32Update(0, data.data(), length), reference);
    // Continuing a CRC over pieces gives the CRC of the whole, in both forms.
    std::size_t cut = length / 3;
    EXPECT_EQ(
        dos::Crc32Update(dos::Crc32Update(0, data.data(), cut), data.data() + cut, length - cut),
        reference);
    EXPECT_EQ(dos::Crc32Reference(dos::Crc32Reference(0, data.data(), cut), data.data() + cut,
                                  length - cut),
              reference);
    // And the CRCs of the two pieces, taken apart, combine into it.
    for (std::size_t at : {std::size_t{0}, cut, length}) {
      EXPECT_EQ(dos::Crc32Combine(dos::Crc32Update(0, data.data(), at),
                                  dos::Crc32Update(0, data.data() + at, length - at), length - at),
                reference);
    }
  }
}

// The fast form works in wide blocks: every start alignment and every short tail must give the
// byte-table value.
TEST(Crc32Test, FastMatchesReferenceAtEveryAlignmentAndTail) {
  std::mt19937 gen(99);
  std::vector<unsigned char> data(4096 + 64);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (std::size_t offset = 0; offset < 64; ++offset) {
    for (std::size_t length : {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{16},
                               std::size_t{31}, std::size_t{63}, std::size_t{64}, std::size_t{255},
                               std::size_t{256}, std::size_t{4096}}) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " length " + std::to_string(length));
      EXPECT_EQ(dos::Crc32Update(0x12345678u, data.data() + offset, length),
                dos::Crc32Reference(0x12345678u, data.data() + offset, length));
    }
  }
}

// Every length up to a few rounds of the widest block, so that each way of ending (whole rounds,
// single lanes, a short tail) and each switch between block sizes is met.
TEST(Crc32Test, FastMatchesReferenceAtEveryLength) {
  std::mt19937 gen(7);
  std::vector<unsigned char> data(1100);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (std::size_t length = 0; length <= data.size(); ++length) {
    SCOPED_TRACE(length);
    ASSERT_EQ(dos::Crc32Update(0xFFFFFFFFu, data.data(), length),
              dos::Crc32Reference(0xFFFFFFFFu, data.data(), length));
  }
}

// Each engine this CPU runs, not only the one it picks: a board on an older CPU gets the 128-bit
// folding for long inputs, which the picked engine here never reaches past 511 bytes.
TEST(Crc32Test, EveryEngineTheCpuRunsMatchesReference) {
  std::mt19937 gen(11);
  std::vector<unsigned char> data((1 << 20) + 37);
  for (auto& b : data) b = static_cast<unsigned char>(gen());
  for (dos::Crc32Engine engine : {dos::Crc32Engine::kTable, dos::Crc32Engine::kFold128,
                                  dos::Crc32Engine::kFold256, dos::Crc32Engine::kFold512}) {
    SCOPED_TRACE(static_cast<int>(engine));
    if (!dos::Crc32EngineRuns(engine)) continue;
    for (std::size_t length = 0; length <= 1100; ++length) {
      SCOPED_TRACE(length);
      ASSERT_EQ(dos::Crc32UpdateWith(engine, 0x12345678u, data.data() + 3, length),
                dos::Crc32Reference(0x12345678u, data.data() + 3, length));
    }
    for (std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{15}}) {
      const std::size_t length = data.size() - offset;
      SCOPED_TRACE(offset);
      EXPECT_EQ(dos::Crc32UpdateWith(engine, 0, data.data() + offset, length),
                dos::Crc32Reference(0, data.data() + offset, length));
    }
  }
  EXPECT_TRUE(dos::Crc32EngineRuns(dos::Crc32Engine::kTable));
}

}  // namespace
