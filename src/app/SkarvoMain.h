#pragma once

// The program: parses the command line, loads the settings, starts logging
// and runs the application (or one of its headless modes).
int skarvoMain(int argc, char** argv);
