// Mean, error of the mean and correlation time of sampled series.
#pragma once

#include <span>

// sample_count: in, the rows to allocate; out, the records actually read.
void AnalyzeGr(int& sample_count, int values_per_record);
void AnalyzeSk(int& sample_count, int values_per_record);

void SampleStatistics(std::span<const double> series, double& mean, double& error, double& corr_time);
