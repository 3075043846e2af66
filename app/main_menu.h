// Run parameters, parameter report, menu loop and run dialogs.
#pragma once

void MainMenu();
