// Tidewatch: one program, two roles. Headless ("-batchmode") it is the dedicated server;
// otherwise it is the game client.
#include <csignal>
#include <cstdio>

#include "app/Boot.h"

int main(int argc, char** argv) { return tdw::app::Run(argc, argv); }
