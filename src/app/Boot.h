#pragma once
// Process start: reads the command line, builds the world for the role and runs its loop.
namespace tdw::app {
int Run(int argc, char** argv);
}
