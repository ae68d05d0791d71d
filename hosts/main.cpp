// The entry point of MOTOGRAF and CINEGRAF: the same file, built once for each program.
#include "hosts/launcher.h"

int main(int argc, char** argv) { return hosts::launch(argc, argv, MOTOGRAF_PROGRAM_NAME, MOTOGRAF_VERSION); }
