#include "app/Programa.h"

int main(int argc, char** argv) { return Programa::Entrada(argc, argv); }
