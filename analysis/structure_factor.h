// S(k) sampling per shell of wave vectors.
#pragma once

// Fills SkPerShell and appends it as one record to S_k.
void SampleSk();
