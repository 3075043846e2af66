// g(r) sampling on the grid of the interaction tables.
#pragma once

// Appends one record of 500 g(r) values to g_r.
void SampleGr();
