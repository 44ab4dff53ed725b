#include <cstdio>
int main() {
  std::puts("zvhost: scenario not built yet");
  return 0;
}
