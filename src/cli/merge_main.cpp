/*
 * Passes the command line to runMergeTool, whose result becomes the exit status.
 */
#include "cli/merge_tool.h"

int main(int argc, char** argv) { return tessaline::shard::runMergeTool(argc, argv); }
