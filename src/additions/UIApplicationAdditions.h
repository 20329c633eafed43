#pragma once

// First-run tracking over the standard user-defaults store: the key
// "version" is written once the application has run, and its presence
// means "not the first run".

// True while the store holds no value under "version".
bool isFirstRun();
// Stores version() under "version" and writes the store out.
void setNotFirstRun();
// The bundle build version read as a number ("1.2" -> 1.2, "2.0.1" -> 2,
// text without a leading number -> 0).
float version();
