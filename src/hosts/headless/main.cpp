// torvane-headless: the game itself, linked with the headless host.
#include "hosts/headless/runner.h"

int main(int argc, char** argv) { return headless::RunnerMain(argc, argv); }
