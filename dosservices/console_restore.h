// RestoreConsole: gives the terminal behind standard output back in the state a shell expects.
//
// A program that leaves colours set or the cursor hidden leaves them for the sysop's shell,
// which does not reset them itself. Nothing is written when standard output is not a terminal,
// so a redirected console keeps exactly the program's bytes.
#pragma once

namespace dos {

// RestoreConsole: default colours and a visible cursor on a terminal standard output.
void RestoreConsole();

}  // namespace dos
