// MD.out: the banner and start block at program start, the finish block
// with the total run time at the end. Nothing else is written to it.
#include "app/run_clock.h"

#include <array>
#include <string_view>

void MonthName(int month, std::string& name) {
  static constexpr std::array<std::string_view, 12> Names = {
      "January     ", "February    ", "March       ", "April       ", "May         ", "June        ",
      "July        ", "August      ", "September   ", "October     ", "November    ", "December    "};
  if (month >= 1 && month <= 12) name = Names[static_cast<std::size_t>(month - 1)];
}
