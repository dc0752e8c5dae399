/*
 * Resets the colours (ESC[0m) and shows the cursor (ESC[?25h), only on a terminal.
 */
#include "dosservices/console_restore.h"

#include <unistd.h>

#include "dosservices/console.h"

namespace dos {

void RestoreConsole() {
  if (isatty(STDOUT_FILENO) == 1) ConsoleWrite("\x1b[0m\x1b[?25h");
}

}  // namespace dos
