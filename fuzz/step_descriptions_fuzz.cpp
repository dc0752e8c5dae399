// libFuzzer target for the step-code descriptions the error report reads (SERROR.DAT): any
// file gets a record for any step code, without a read past the bytes.
//
// Input: two bytes of step code (low byte first), then the file.
// Checks: a record put in front of the file is the one found for its code, quotes and blanks
// read as the format says, whatever follows; two codes that the file lacks both get the same
// record (its last); a whole code prints without decimals.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "sift/lifecycle/step_descriptions.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int code = data[0] | (data[1] << 8);
  const std::string_view file = fuzz_support::AsBytes(data + 2, size - 2);

  const sift::StepDescription found = sift::LookUpStepDescription(file, code);
  if (found.code == static_cast<double>(code)) {
    Require(sift::CodeText(found.code) == std::to_string(code), "a whole code prints as it is");
  }

  const std::string first = "  " + std::to_string(code) + " ,  \"Put first, with a comma\" x\r\n";
  const sift::StepDescription put = sift::LookUpStepDescription(first + std::string(file), code);
  Require(put.code == code && put.description == "Put first, with a comma",
          "the first record with the code is the one found");

  const int other = code + 65536;
  const sift::StepDescription last = sift::LookUpStepDescription(file, other);
  if (found.code != static_cast<double>(code) && last.code != static_cast<double>(other)) {
    Require(found.description == last.description &&
                (found.code == last.code || (found.code != found.code && last.code != last.code)),
            "a code the file lacks gets its last record");
  }
  return 0;
}
