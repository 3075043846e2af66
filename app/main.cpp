#include <exception>
#include <new>
#include <string>

#include "app/program.h"
#include "io/fatal.h"

// Memory is the one thing the program may run out of anywhere; it ends with
// a message like any other input or environment fault.
int main(int argc, char** argv) {
  try {
    return RunProgram(argc, argv);
  } catch (const std::bad_alloc&) {
    FailWithMessage("not enough memory to go on", ExitInputOutput);
  } catch (const std::exception& error) {
    FailWithMessage(std::string("internal error: ") + error.what(), ExitInputOutput);
  }
}
