/*
 * Passes the process arguments to exe_main and returns its result as the exit status.
 */
#include "app/entry.hpp"

int main(int argc, char** argv) { return tv::app::exe_main(argc, argv); }
