#pragma once
// The temporary files of outputs being written, which SIGINT and SIGTERM remove before the tool exits
// with 128 plus the signal's number (130, 143), so that an interrupted run leaves the older outputs as
// they were and no half file beside them. The handler only reads a fixed table and calls unlink and
// _exit, all async-signal-safe; it is installed with the first file (a signal the process was started
// ignoring stays ignored).

namespace quarn::tool {

// Adds `path` to the table; returns its slot, or -1 when the table is full or the path too long (the
// file is then left behind by a signal, nothing else changes).
int QuarnTool_AddTemporaryFile(const char* path);
// Takes the slot's file off the table (it was renamed or removed).
void QuarnTool_RemoveTemporaryFile(int slot);

} // namespace quarn::tool
