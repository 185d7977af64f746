#pragma once
// The whole run of the game: parses the command line, sets up the engine and runs the frame loop,
// with a window or headless. Returns the process's exit status. A build with extra component types
// (the sandbox demo) registers them before calling it.

int runGame(int argc, char** argv);
