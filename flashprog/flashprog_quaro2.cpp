// quaro2-flash-programmer: the program's entry point.
#include "flashprog_main.h"

int main(int argc, char** argv) { return flashprog_main(argc, argv); }
