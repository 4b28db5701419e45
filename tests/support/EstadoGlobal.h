#pragma once
#include <functional>

namespace kvtest {

// Program-wide values each test of the executable finds as the one before it found them: what
// is registered is saved before every test (the call) and put back after it (the function it
// returns). An executable registers the globals its tests change from one of its own files:
//   const bool r = kvtest::registaEstado([] { auto a = config::empresa(); return [a] { config::empresa() = a; }; });
bool registaEstado(std::function<std::function<void()>()> guarda);

// Run by the tests' main() around every test.
void guardaEstados();
void repoeEstados();

} // namespace kvtest
