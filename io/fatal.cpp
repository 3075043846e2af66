// Fatal ends: the message goes to standard error after the console output
// so far, then the process exits with the given status.
#include "io/fatal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "io/progress.h"

void StopProgram(int status) {
  EndProgress();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::exit(status);
}

void FailWithMessage(std::string_view message, int status) {
  EndProgress();
  std::cout.flush();
  std::cerr << "argonmd: " << message << '\n';
  StopProgram(status);
}

void FailOnFile(std::string_view action, std::string_view path, int error_number) {
  std::string message = "cannot ";
  message += action;
  message += " file '";
  message += path;
  message += "': ";
  message += std::strerror(error_number);
  FailWithMessage(message, ExitInputOutput);
}
