// torvane-headless: the game with the headless host, driven by its options.
#pragma once

namespace headless {

int RunnerMain(int argc, char** argv);

}  // namespace headless
