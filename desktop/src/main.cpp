// zemrak: the desktop calculator.
#include "app.h"

int main(int argc, char** argv) { return zemrak::run_program(argc, argv); }
