// The program's entry: start stamp, MD.out banner, the two dialogs, finish block.
#pragma once

int RunProgram(int argc, char** argv);
