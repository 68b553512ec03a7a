#include <cstdio>

int main() { std::puts("tovasi"); return 0; }
