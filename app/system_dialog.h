// The system definition dialog and the reduced unit system.
#pragma once

void DefineSystem();
