/*
 * Checks that a file opened for reading through DosFile maps into memory as a MappedView holding
 * exactly its bytes, that moving a view leaves the source unmapped, and that an empty file gives
 * no mapping. The death test checks that touching a mapped page after the file is truncated ends
 * the program through EndProgramOnBusError with its own message and exit code.
 */
#include "dosservices/mapped_view.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosservices/dosfile.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(MappedViewTest, TheFilesBytesInMemory) {
  TempDir dir;
  ScopedEnv drives("DOSDRIVES", "C=" + dir.path().string());
  // The tail "end" sits at offset 70000, so the substr check after the move reads the far end of
  // the mapping.
  const std::string bytes = std::string(70000, 'x') + "end";
  WriteFile(dir / "BIG.DAT", bytes);
  WriteFile(dir / "EMPTY.DAT", "");
  auto [error, file] = dos::DosFile::Open("C:\\BIG.DAT", dos::DosFile::Mode::kRead);
  ASSERT_EQ(error, 0);
  dos::MappedView view = file.MapForReading(bytes.size());
  ASSERT_TRUE(view.mapped());
  EXPECT_EQ(view.bytes(), bytes);
  const dos::MappedView moved = std::move(view);
  EXPECT_FALSE(view.mapped());
  EXPECT_EQ(moved.bytes().substr(70000), "end");
  auto empty = dos::DosFile::Open("C:\\EMPTY.DAT", dos::DosFile::Mode::kRead);
  // A zero-length request on an empty file yields an unmapped view rather than an error.
  EXPECT_FALSE(empty.file.MapForReading(0).mapped());
}

// A file cut short under the view: the program ends with its own line and exit code, not a crash.
TEST(MappedViewDeathTest, AFileCutShortEndsTheProgramWithItsOwnWord) {
  TempDir dir;
  ScopedEnv drives("DOSDRIVES", "C=" + dir.path().string());
  WriteFile(dir / "CUT.DAT", std::string(1 << 20, 'x'));
  // The handler is set before mapping; std::exit(0) is reached only if reading the truncated page
  // does not fault, which fails the expected code 7.
  EXPECT_EXIT(
      {
        dos::EndProgramOnBusError("test: the file was cut short\n", 7);
        auto opened = dos::DosFile::Open("C:\\CUT.DAT", dos::DosFile::Mode::kRead);
        const dos::MappedView view = opened.file.MapForReading(1 << 20);
        fs::resize_file(dir / "CUT.DAT", 0);
        volatile char last = view.bytes().back();
        static_cast<void>(last);
        std::exit(0);
      },
      testing::ExitedWithCode(7), "the file was cut short");
}

}  // namespace
