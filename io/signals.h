// Signals the program meets from its surroundings. A closed pipe (SIGPIPE)
// and a file-size limit (SIGXFSZ) are ignored, so the write that met them
// fails and is reported like any other failed write. An interrupt, a
// termination request or a hang-up (SIGINT, SIGTERM, SIGHUP) only sets a
// flag; the run loop, the long analyses, the console and the file writers
// look at it between whole records and end the program there.
#pragma once

// Installs the handlers; called once, before the first file is touched.
void InstallSignalHandlers();

// When one of the ending signals has arrived: a one-line message on standard
// error, then the signal again with its default action, so that the shell
// or a batch system sees the program ended by it. Returns otherwise.
void StopIfInterrupted();
