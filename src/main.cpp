/*
 * Hands the command line to runTessaline and returns its result as the exit status.
 */
#include "driver/run.h"

int main(int argc, char** argv) { return tessaline::runTessaline(argc, argv); }
