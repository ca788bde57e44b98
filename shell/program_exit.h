#pragma once
// Ending the program.

// Ends the process at once with exit code 0: workers are abandoned wherever they are (in a
// wait or a download) and no teardown runs that could meet them. UI thread.
[[noreturn]] void EndProgram();
