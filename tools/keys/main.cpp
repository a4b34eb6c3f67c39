// Placeholder until the key tool lands.
#include <cstdio>
int main() {
  std::fprintf(stderr, "torvane-keys: not built yet\n");
  return 2;
}
