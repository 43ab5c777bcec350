/*
 * Passes the command line to runSearchTool, whose result becomes the exit status.
 */
#include "cli/search_tool.h"

int main(int argc, char** argv) { return tessaline::search::runSearchTool(argc, argv); }
