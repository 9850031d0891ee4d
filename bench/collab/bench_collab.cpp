// Runs the collaboration relay on a free loopback port for the relay benchmark: prints the
// port, then serves until standard input closes.
#include <cstdio>
#include <iostream>
#include <string>

#include "collab/relay.hpp"

int main() {
  auto server = tv::collab::start_relay("127.0.0.1", 0);
  if (!server) {
    std::fprintf(stderr, "cannot start the relay: %s\n", server.error().c_str());
    return 1;
  }
  std::printf("%u\n", static_cast<unsigned>((*server)->port()));
  std::fflush(stdout);
  std::string line;
  while (std::getline(std::cin, line)) {
  }
  (*server)->stop();
  return 0;
}
