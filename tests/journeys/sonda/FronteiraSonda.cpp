// A journey that reaches round the harness: a program header by a relative path, and a call
// into the program. Its object must be refused by the journeys' symbol check.
#include "../../../src/app/Programa.h"

#include <gtest/gtest.h>

TEST(FronteiraSonda, ChamaOPrograma)
{
    char nome[] = "kravelo";
    char* argv[] = {nome, nullptr};
    EXPECT_EQ(Programa::Entrada(1, argv), 0);
}
