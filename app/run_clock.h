// The run clock and the report file MD.out.
#pragma once

#include <string>

// The 12-character English month name of months 1 to 12; any other number
// leaves `name` as it was.
void MonthName(int month, std::string& name);
