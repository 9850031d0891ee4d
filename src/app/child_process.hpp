#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace tv::app {

struct ProgramOutput {
  int exit_code;  // -1 when the program was ended by a signal
  std::string out;
  std::string err;
};

// Runs `program` (a bare name, looked up on PATH) with `args` as separate words, never
// through a shell, in the folder `dir`, with the host's environment, an empty standard
// input and both output streams captured; waits for it to end. Fails with the reason it
// could not be started: "program not found" when PATH has no such program, else the
// system's error text.
Result<ProgramOutput> run_program(const std::string& program, const std::vector<std::string>& args,
                                  const std::filesystem::path& dir);

}  // namespace tv::app
