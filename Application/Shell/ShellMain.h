#pragma once

// The process entry of the player, shell side. The entry point calls
//
//     int main(int argc, char** argv) { return ShellMain(argc, argv, &RegisterEngine); }
//
// where RegisterEngine is the entry's own part: install the preference store
// and the other areas' player services, register the classes and internal
// calls, link the scripts and start the script runtime. ShellMain does the
// rest, in this order:
//   0. installs the uncaught-exception handler; routes engine logging to the
//      system log when standard output is closed;
//   1. parses the switches; a malformed value prints its message and exits 1;
//      -help prints the switch list and exits 0;
//   2. saves the command line for the engine (with "--" read as "-") and runs
//      the one-time runtime initialisation; unknown switches are warned about;
//   3. installs the shell's player services (InstallShellServices), then calls
//      `registerEngine`; clears the gyroscope feature;
//   4. ignores SIGPIPE; reads the -input-script file (a bad file prints its
//      error and exits 1);
//   5. picks the back-end: headless with -batchmode or -headless or where no
//      window system is reachable, else an SDL2 window (falling back to
//      headless, with a message, when the window cannot open);
//   6. selects OpenGL ES 3 on the back-end's GL surface (the window's EGL
//      surface, or an off-screen one); without one the device has no output;
//   7. runs the application: launch, first activation, graphics start, one
//      frame per display-link tick, termination; answers the exit code.
// Start-up failures inside the player end the process with code 1, a quit
// request with code 0.
int ShellMain(int argc, char** argv, void (*registerEngine)());
