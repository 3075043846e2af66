// Placeholder until this module is built.
#include "analysis/sample_analysis.h"

void AnalyzeGr(int&, int) {}
void AnalyzeSk(int&, int) {}
void SampleStatistics(std::span<const double>, double&, double&, double&) {}
