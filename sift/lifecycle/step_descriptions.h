// SERROR.DAT: the sysop's descriptions of the step codes, read by the error report.
//
// Records of two comma-separated fields, code and description, one a line:
//   1500,Checking the age of the archive members
//   520,"Looking up one key, by name"
// Blanks before a field are skipped; a field that begins with a double quote runs to the
// closing quote, any other to the next comma or the end of the line (trailing blanks dropped).
// Fields are read in pairs across the whole file, so a line with one field takes its
// description from the next line; empty lines are skipped.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct StepDescription {
  double code = 0;  // the code as read
  std::string description;
};

// LookUpStepDescription: the record whose code equals the step code, else the file's last
// record; code 0 and an empty description for a file without records.
StepDescription LookUpStepDescription(std::string_view file_bytes, int step_code);

// CodeText: the code as the report prints it (an integral code without decimals).
std::string CodeText(double code);

}  // namespace sift
