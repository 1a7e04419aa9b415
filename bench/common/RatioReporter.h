#pragma once
// Keeps each benchmark's time for the ratio lines a bench prints after its run, and hands every
// report on to the reporter --benchmark_format asks for (console, json or csv).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class RatioReporter : public benchmark::BenchmarkReporter {
 public:
  // Call after benchmark::Initialize, which reads the format flag.
  RatioReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}

  bool ReportContext(const Context& context) override { return display_->ReportContext(context); }
  // The median of the repetitions when there are several (--benchmark_repetitions=N
  // --benchmark_enable_random_interleaving=true on a busy machine), else the single run.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      const std::string& name = r.run_name.function_name;
      if (r.run_type == Run::RT_Iteration && !medians_.count(name)) times[name] = r.GetAdjustedRealTime();
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
        medians_.insert(name);
        times[name] = r.GetAdjustedRealTime();
      }
    }
    display_->ReportRuns(runs);
  }
  void Finalize() override { display_->Finalize(); }

  // Where the ratio lines go: beside the table on the console, on stderr when stdout carries
  // JSON or CSV.
  FILE* SummaryStream() const {
    return dynamic_cast<benchmark::ConsoleReporter*>(display_.get()) ? stdout : stderr;
  }

  std::map<std::string, double> times;

 private:
  std::unique_ptr<benchmark::BenchmarkReporter> display_;
  std::set<std::string> medians_;
};
