// Template macros: the codes "@S" name "@" that stand for facts of a run in the sysop's message
// and comment templates, and their expansion in one line.
//
// The first 17 codes are replaced in table order, each with REPLACST: exact, case-sensitive, and
// the search goes on behind each inserted value, so a value that holds its own code is not
// expanded again by it; codes later in the table are still found in values inserted earlier.
// The last three (the evidence: the virus names a scanner reported, the known file a duplicate
// matched, why an upload is held) come after them, together in one pass from the left: their
// values come from outside (a scanner's name, a file on the board, a host error text), so nothing
// they insert is ever looked at for a code. Any other "@...@" text stays as it is.
//
//   "Your file @SFILENAME@ @SPASSFAIL@"   -> "Your file FILE.ZIP passed"   (no pass/fail word)
//   "@sfilename@"                        -> "@sfilename@"                 (case matters)
//
// The table also carries each code's older short form, which upmacro converts to it. The
// evidence codes came after the short forms and have none: their old form is empty, and upmacro
// leaves them alone.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "archives/archive_kind.h"

namespace sift {

struct MacroCode {
  std::string_view code;      // the current code
  std::string_view old_code;  // the short code of older templates
};

// The codes in the order they are replaced; no current code contains an old one. An empty old
// code means the code never had a short form.
inline constexpr std::array<MacroCode, 20> kMacroCodes{{
    {"@SFILENAME@", "@F_N@"},
    {"@STYPE@", "@A_T@"},
    {"@SUPLDATE@", "@D_T@"},
    {"@SUPLTIME@", "@T_T@"},
    {"@SBBSNAME@", "@B_N@"},
    {"@SUSERNAME@", "@U_N@"},
    {"@SNUMMEMBERS@", "@N_O_F@"},
    {"@SNEWEST@", "@N_F@"},
    {"@STCANTEXT@", "@T_C_T@"},
    {"@SOLDEST@", "@O_F@"},
    {"@SPASSFAIL@", "@P_F_S@"},
    {"@SFAILREASON@", "@R_F@"},
    {"@SVERSION@", "@V_N@"},
    {"@SDATELIMIT@", "@D_L@"},
    {"@SFOUNDDIZ@", "@F_I_F@"},
    {"@SNODE@", "@N_N@"},
    {"@SCONFERENCE@", "@C_N@"},
    // The evidence codes (kFirstEvidenceCode on), replaced in one pass.
    {"@SVIRUSNAME@", ""},
    {"@SDUPEFILE@", ""},
    {"@SHELDCAUSE@", ""},
}};

inline constexpr std::size_t kFirstEvidenceCode = 17;

// The facts of a run that the codes stand for, as texts. Fields a test sets stay empty until
// it does; the defaults below are applied by ExpandMacros.
struct MacroValues {
  std::string file_name;       // @SFILENAME@
  std::string type;            // @STYPE@: PKZIP, ARJ, LHA or "." + extension (MacroType)
  std::string date;            // @SUPLDATE@: today, MM-DD-YYYY
  std::string time;            // @SUPLTIME@: now, HH:MM:SS
  std::string bbs_name;        // @SBBSNAME@: at most 43 characters (cut by ExpandMacros)
  std::string user_name;       // @SUSERNAME@: blanks around it are dropped by ExpandMacros
  std::string member_count;    // @SNUMMEMBERS@
  std::string newest_date;     // @SNEWEST@
  std::string trashcan_entry;  // @STCANTEXT@
  std::string oldest_date;     // @SOLDEST@
  std::string pass_fail;       // @SPASSFAIL@: "passed" when empty
  std::string failed_test;     // @SFAILREASON@: "No errors found" when empty
  std::string version;         // @SVERSION@
  std::string date_limit;      // @SDATELIMIT@
  bool found_diz = false;      // @SFOUNDDIZ@: "found" or "not found"
  std::string node;            // @SNODE@
  std::string conference;      // @SCONFERENCE@
  std::string virus_names;     // @SVIRUSNAME@: joined with ", "; "not named" when empty
  std::string duplicate_file;  // @SDUPEFILE@: the known file; "not named" when empty
  std::string held_cause;      // @SHELDCAUSE@: why the upload is held; "not held" when empty
};

// The most characters of bbsname= that @SBBSNAME@ shows.
inline constexpr std::size_t kMacroBbsNameLength = 43;

// MacroType: the @STYPE@ text: PKZIP, ARJ or LHA by the archive type, else "."
// followed by the extension.
std::string MacroType(archives::ArchiveKind kind, std::string_view extension);

// ExpandMacros: the line with every code of the table replaced by its value, as above.
std::string ExpandMacros(std::string line, const MacroValues& values);

}  // namespace sift
