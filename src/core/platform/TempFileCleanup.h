#pragma once
// Temporary files that an interrupted save must not leave behind: SIGINT, SIGTERM and SIGHUP
// remove every registered file before the signal takes its usual course.

// path must stay valid (and unchanged) until it is unregistered. False when every slot is taken;
// the file is then only removed by its owner.
bool RegisterTempFile(const char* path);
void UnregisterTempFile(const char* path);
