// What a journey must never be: a call into the program. Its object must be refused by the
// journeys' symbol check (the include check's refusals are tried in check-journeys-test.sh).
#include "app/Programa.h"

#include <gtest/gtest.h>

TEST(FronteiraSonda, ChamaOPrograma)
{
    char nome[] = "kravelo";
    char* argv[] = {nome, nullptr};
    EXPECT_EQ(Programa::Entrada(1, argv), 0);
}
