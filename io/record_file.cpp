// Placeholder until this module is built.
#include "io/record_file.h"

void AppendRecord(const std::string&, std::span<const double>) {}
